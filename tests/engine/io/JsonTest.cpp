/*
 * Checks how records registered with ENGINE_JSON_RECORD are turned into JSON text and how text is
 * laid over an existing record. A Record with a nested Place goes through ToJson and
 * OverwriteFromJson, and results are compared as text, which covers every registered field at
 * once. The rule under test is all or nothing: good text changes just the keys it names, while bad
 * text changes nothing and logs one warning. The fixture's log sink makes those warnings
 * countable.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "engine/io/Json.h"

namespace jsontest {

struct Place {
  int level = 1;
  std::string city = "London";
};
ENGINE_JSON_RECORD(Place, level, city)

// Declared in an order that is not alphabetical, so a sorted writer shows up.
struct Record {
  int nGems = 5;
  float volume = 0.5f;
  std::string name = "Ann";
  bool isMuted = false;
  std::vector<int> cards{1, 2};
  Place place;
};
ENGINE_JSON_RECORD(Record, nGems, volume, name, isMuted, cards, place)

}  // namespace jsontest

namespace {

using jsontest::Record;

// Must match the member defaults of Record and Place. Changing a default means changing this text
// and the expected texts below.
const char* kDefaultText =
    R"({"nGems":5,"volume":0.5,"name":"Ann","isMuted":false,"cards":[1,2],"place":{"level":1,"city":"London"}})";

class JsonTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Debug::AddSink(log); }
  void TearDown() override { engine::Debug::RemoveSink(log); }
  std::shared_ptr<engine::LogCapture> log = std::make_shared<engine::LogCapture>();
};

TEST_F(JsonTest, WritesCompactTextWithKeysInDeclarationOrder) {
  EXPECT_EQ(engine::ToJson(Record{}), kDefaultText);
}

TEST_F(JsonTest, OverwriteChangesOnlyTheKeysInTheText) {
  struct Case {
    const char* text;
    const char* expected;
  };
  // A nested object is merged, so giving only the city keeps level 1. An array is replaced as a
  // whole. An int field takes 3.0 because it is whole, and a float field takes 2 and is written
  // back as 2.0.
  const Case cases[] = {
      {R"({"nGems":9})",
       R"({"nGems":9,"volume":0.5,"name":"Ann","isMuted":false,"cards":[1,2],"place":{"level":1,"city":"London"}})"},
      {R"({"name":"Bo","isMuted":true})",
       R"({"nGems":5,"volume":0.5,"name":"Bo","isMuted":true,"cards":[1,2],"place":{"level":1,"city":"London"}})"},
      {R"({"place":{"city":"Paris"}})",
       R"({"nGems":5,"volume":0.5,"name":"Ann","isMuted":false,"cards":[1,2],"place":{"level":1,"city":"Paris"}})"},
      {R"({"cards":[]})",
       R"({"nGems":5,"volume":0.5,"name":"Ann","isMuted":false,"cards":[],"place":{"level":1,"city":"London"}})"},
      {R"({"volume":2,"nGems":3.0})",
       R"({"nGems":3,"volume":2.0,"name":"Ann","isMuted":false,"cards":[1,2],"place":{"level":1,"city":"London"}})"},
      // Keys the record does not have are passed over, so newer texts still load.
      {R"({"fromANewerVersion":1,"nGems":6})",
       R"({"nGems":6,"volume":0.5,"name":"Ann","isMuted":false,"cards":[1,2],"place":{"level":1,"city":"London"}})"},
      {"{}", kDefaultText},
  };
  for (const auto& c : cases) {
    Record r;
    EXPECT_TRUE(engine::OverwriteFromJson(c.text, r)) << c.text;
    EXPECT_EQ(engine::ToJson(r), c.expected) << c.text;
  }
  // Unknown keys are passed over silently, so even that case may leave no log entry.
  EXPECT_TRUE(log->Entries().empty());
}

TEST_F(JsonTest, BadTextLeavesTheRecordUnchangedAndWarns) {
  // Grouped as broken text, a top level that is not an object, wrong types, and numbers out of
  // range. For instance 4294967298 is 2^32 + 2, which would turn into 2 if it were cut to 32 bits.
  const char* texts[] = {
      "",
      "not json",
      "{\"nGems\":",
      "[1,2]",
      "42",
      "\"text\"",
      R"({"nGems":"many"})",
      R"({"nGems":1.5})",
      R"({"nGems":true})",
      R"({"name":3})",
      R"({"isMuted":1})",
      R"({"place":5})",
      R"({"place":{"level":"top"}})",
      R"({"cards":["a"]})",
      R"({"cards":{"a":1}})",
      // A good key beside a bad one must not slip through either.
      R"({"nGems":7,"name":3})",
      // Numbers an int cannot hold: refused, never wrapped or converted out of range.
      R"({"nGems":1e10})",
      R"({"nGems":-1e10})",
      R"({"nGems":2147483648})",
      R"({"nGems":-2147483649})",
      R"({"nGems":4294967298})",
      R"({"nGems":99999999999})",
      R"({"nGems":18446744073709551615})",
      R"({"nGems":2147483648.0})",
      R"({"nGems":1e308})",
      R"({"place":{"level":1e10}})",
      R"({"cards":[1,4294967298]})",
  };
  for (const char* text : texts) {
    Record r;
    // Values other than the defaults, so a failed load that reset the record to its defaults would
    // be noticed as well.
    r.nGems = 11;
    r.place.city = "Rome";
    const std::string before = engine::ToJson(r);
    log->Clear();
    EXPECT_FALSE(engine::OverwriteFromJson(text, r)) << text;
    EXPECT_EQ(engine::ToJson(r), before) << text;
    EXPECT_EQ(log->Entries().size(), 1u) << text;
  }
}

TEST_F(JsonTest, NumbersAtTheEdgesOfTheIntRangeAreKept) {
  struct Case {
    const char* text;
    int nGems;
  };
  // The bounds are accepted in decimal form too, since a double holds both exactly. In C++
  // 2147483648 has a type wider than int, but the negated constant fits, so the braces accept it.
  const Case cases[] = {
      {R"({"nGems":2147483647})", 2147483647},
      {R"({"nGems":-2147483648})", -2147483648},
      {R"({"nGems":2147483647.0})", 2147483647},
      {R"({"nGems":-2147483648.0})", -2147483648},
      {R"({"nGems":1e9})", 1000000000},
  };
  for (const auto& c : cases) {
    Record r;
    EXPECT_TRUE(engine::OverwriteFromJson(c.text, r)) << c.text;
    EXPECT_EQ(r.nGems, c.nGems) << c.text;
  }
}

TEST_F(JsonTest, WrittenTextReadsBackIntoAFreshRecord) {
  Record original;
  original.nGems = 1234;
  original.volume = 0.25f;
  // Non-ASCII letters and quotes test the escaping in both directions.
  original.name = "Ünïcode \"quoted\"";
  original.cards = {24, 0, 12};
  original.place = {7, "Tokyo"};
  Record copy;
  // Starts out different from the original, so a name that was not read back would show.
  copy.name = "other";
  ASSERT_TRUE(engine::OverwriteFromJson(engine::ToJson(original), copy));
  EXPECT_EQ(engine::ToJson(copy), engine::ToJson(original));
}

}  // namespace
