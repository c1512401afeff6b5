/*
 * Pins down the collection records without any scene: the letters held for one city, the list of
 * cities that merges, replaces and draws letters, and the two text forms, raw string and JSON.
 * Letters enter by a merge or by parsing, are filtered on the way in from text, and must read back
 * the same after being written out. Tests whose result depends on a draw seed the random generator
 * first, and a small log scope tells whether a warning was raised.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "engine/core/Random.h"
#include "game/lobby/CollectionJsonString.h"
#include "game/lobby/Collections.h"
#include "game/lobby/RoomCollection.h"

using game::CollectionJsonString;
using game::Collections;
using game::RoomCollection;

namespace {

// The records go in exactly as given, with no merging or filtering, so a test can start from any
// state.
Collections Make(std::vector<RoomCollection> rooms) {
  Collections c;
  c.roomCollections = std::move(rooms);
  return c;
}

// Captures the log for as long as the object lives. Declared inside a loop, it gives each case a
// capture of its own, so a warning from one case cannot leak into the next.
class LogScope {
 public:
  LogScope() : log(std::make_shared<engine::LogCapture>()) { engine::Debug::AddSink(log); }
  ~LogScope() { engine::Debug::RemoveSink(log); }
  bool Warned() const {
    // Any level other than Info counts, so errors are accepted as warnings too.
    for (const auto& e : log->Entries())
      if (e.level != engine::LogLevel::Info) return true;
    return false;
  }
  std::shared_ptr<engine::LogCapture> log;
};

TEST(RoomCollectionTest, MergeAppendsOnlyLettersNotHeld) {
  struct Case {
    const char* held;
    const char* added;
    const char* result;
  };
  // Held letters keep their place and new ones follow in the order given. In "a" with "cc" the
  // second c is already held when its turn comes, so the result is "ac".
  const Case cases[] = {
      {"ab", "ba", "ab"}, {"a", "cc", "ac"}, {"", "dca", "dca"}, {"xy", "", "xy"}, {"q", "aq", "qa"},
  };
  for (const auto& c : cases) {
    RoomCollection r("London", c.held);
    r.AddCollection(c.added);
    EXPECT_EQ(r.collectionsAsStr, c.result) << c.held << " + " << c.added;
  }
}

TEST(RoomCollectionTest, MissingLettersInAlphabeticalOrder) {
  struct Case {
    const char* held;
    const char* missing;
  };
  // The order and repeats of the held letters do not matter, because the result follows the
  // alphabet: "ya" leaves b to x, without m.
  const Case cases[] = {
      {"", "abcdefghijklnopqrstuvwxy"},     {"abcdefghijklnopqrstuvwxy", ""},
      {"yxwvutsrqponlkjihgfedcba", ""},     {"ya", "bcdefghijklnopqrstuvwx"},
      {"mzM1", "abcdefghijklnopqrstuvwxy"},  // letters outside the alphabet are ignored
      {"aab", "cdefghijklnopqrstuvwxy"},
  };
  for (const auto& c : cases) EXPECT_EQ(RoomCollection("Rio", c.held).Get2havCollItem(), c.missing) << c.held;
}

TEST(CollectionsTest, MergeIntoTheCitysRecordOrAddOne) {
  Collections c = Make({{"London", "ab"}});
  c.AddCollection("London", "ba");
  c.AddCollection("Paris", "cc");  // a new record takes the letters as given
  // The record "cc" is merged with "cd": c is held, d is new, so it becomes "ccd". A merge does
  // not tidy up repeats that are already stored.
  c.AddCollection("Paris", "cd");
  EXPECT_EQ(c.GetCollectionsAsRawString(), "London:ab,Paris:ccd,");
}

TEST(CollectionsTest, UpdateReplacesOnlyAnExistingRecord) {
  Collections c = Make({{"London", "ab"}});
  c.UpdateCollection("London", "z");
  // Tokyo has no record, so the update is ignored rather than creating one.
  c.UpdateCollection("Tokyo", "q");
  EXPECT_EQ(c.GetCollectionsAsRawString(), "London:z,");
  EXPECT_FALSE(c.IsRoomExist("Tokyo"));
}

TEST(CollectionsTest, GetCollectionCreatesTheRecordOfANewCity) {
  Collections c;
  EXPECT_EQ(c.GetCollection("Miami"), "");
  EXPECT_TRUE(c.IsRoomExist("Miami"));
  // The second read must find the record made by the first, or the list would grow to two.
  EXPECT_EQ(c.GetCollection("Miami"), "");
  EXPECT_EQ(c.roomCollections.size(), 1u);
}

TEST(CollectionsTest, RawStringForm) {
  struct Case {
    const char* name;
    Collections records;
    const char* raw;
  };
  // Each record ends with a comma, the last one included, and the colon is written even when there
  // are no letters.
  const Case cases[] = {
      {"no records", Make({}), ""},
      {"letters and an empty city", Make({{"London", "adk"}, {"Paris", ""}}), "London:adk,Paris:,"},
      {"empty city first", Make({{"Paris", ""}, {"Tokyo", "xy"}}), "Paris:,Tokyo:xy,"},
      {"name with a space", Make({{"New York", "b"}}), "New York:b,"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.records.GetCollectionsAsRawString(), c.raw) << c.name;
    Collections read;
    read.SetCollectionsFromRawString(c.raw);
    EXPECT_EQ(read, c.records) << c.name;
  }
}

TEST(CollectionsTest, ReadingARawStringReplacesTheCitiesItNames) {
  Collections c = Make({{"Tokyo", "xy"}, {"Paris", "a"}});
  // Reading replaces instead of merging, so "xy" becomes "q". Cities not named keep their letters,
  // new ones go to the end, and "Paris:," empties a record without removing it.
  c.SetCollectionsFromRawString("Tokyo:q,");
  EXPECT_EQ(c, Make({{"Tokyo", "q"}, {"Paris", "a"}}));
  c.SetCollectionsFromRawString("Rio:ab,Paris:,");
  EXPECT_EQ(c, Make({{"Tokyo", "q"}, {"Paris", ""}, {"Rio", "ab"}}));
}

TEST(CollectionsTest, MalformedRawStringsAreReadDefensively) {
  struct Case {
    const char* raw;
    Collections expected;
    bool warns;
  };
  // Commas separate the pieces, and within a piece only the first two parts around colons count. A
  // piece without a colon is dropped with a warning, one without a name silently. Letters that are
  // not items go with a warning, so "azmy" leaves "ay". When a city is named twice, the later
  // piece wins.
  const Case cases[] = {
      {"", Make({{"Paris", "a"}}), false},
      {",,,", Make({{"Paris", "a"}}), false},
      {":abc,", Make({{"Paris", "a"}}), false},                            // a piece without a name
      {"London,", Make({{"Paris", "a"}}), true},                           // a piece without ":"
      {"London:ab:cd,", Make({{"Paris", "a"}, {"London", "ab"}}), false},  // further parts ignored
      {"London:ab", Make({{"Paris", "a"}, {"London", "ab"}}), false},      // no trailing comma
      {"London:a1B-c,", Make({{"Paris", "a"}, {"London", "ac"}}), true},   // non-items dropped
      {"London:azmy,", Make({{"Paris", "a"}, {"London", "ay"}}), true},    // z and m are never items
      {"London:x,London:y,", Make({{"Paris", "a"}, {"London", "y"}}), false},
      {"Paris", Make({{"Paris", "a"}}), true},
  };
  for (const auto& c : cases) {
    LogScope log;
    Collections held = Make({{"Paris", "a"}});
    held.SetCollectionsFromRawString(c.raw);
    EXPECT_EQ(held, c.expected) << c.raw;
    EXPECT_EQ(log.Warned(), c.warns) << c.raw;
    // Whatever was read writes back as a raw string that reads the same.
    Collections again;
    again.SetCollectionsFromRawString(held.GetCollectionsAsRawString());
    EXPECT_EQ(again, held) << c.raw;
  }
}

TEST(CollectionsTest, DrawsOnlyMissingLettersAtMostTheAskedNumber) {
  struct Case {
    const char* held;
    int asked;
    size_t dealt;
  };
  // With only x and y missing, asking for 4 deals 2. Zero and negative numbers deal nothing.
  const Case cases[] = {
      {"abcdefghijklnopqrstuvwxy", 4, 0},
      {"abcdefghijklnopqrstuvw", 4, 2},
      {"", 3, 3},
      {"", 0, 0},
      {"", -1, 0},
  };
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    engine::Random::InitState(seed);
    for (const auto& c : cases) {
      Collections col = Make({{"Sydney", c.held}});
      // The checks sit inside the callback and would pass unnoticed if it never ran. The flag is
      // read right after the call, so the callback has to run before the call returns.
      bool called = false;
      col.GetPossibleCollectibleItems("Sydney", c.asked, [&](bool found, const std::string& items) {
        called = true;
        EXPECT_EQ(items.size(), c.dealt) << c.held;
        // The flag and the text must agree: nothing dealt is reported as not found.
        EXPECT_EQ(found, c.dealt > 0);
        const std::string missing = RoomCollection("Sydney", c.held).Get2havCollItem();
        for (char ch : items) {
          EXPECT_NE(missing.find(ch), std::string::npos) << ch;
          EXPECT_EQ(std::count(items.begin(), items.end(), ch), 1) << items;
        }
      });
      EXPECT_TRUE(called);
    }
  }
}

TEST(CollectionsTest, TheTwoMissingLettersComeInEveryOrder) {
  // Only x and y are missing, so each draw gives both. Over 40 seeds both orders have to turn up,
  // and nothing else may.
  std::set<std::string> seen;
  for (uint32_t seed = 1; seed <= 40; ++seed) {
    engine::Random::InitState(seed);
    Collections col = Make({{"Paris", "abcdefghijklnopqrstuvw"}});
    col.GetPossibleCollectibleItems("Paris", 4, [&](bool, const std::string& items) { seen.insert(items); });
  }
  EXPECT_EQ(seen, (std::set<std::string>{"xy", "yx"}));
}

TEST(CollectionsTest, DrawingForANewCityCreatesItsRecord) {
  engine::Random::InitState(3);
  Collections col;
  col.GetPossibleCollectibleItems("Bangkok", 2, [](bool, const std::string&) {});
  EXPECT_TRUE(col.IsRoomExist("Bangkok"));
  // Drawing makes the record but credits nothing: the letters drawn are not held yet.
  EXPECT_EQ(col.GetCollection("Bangkok"), "");
}

TEST(CollectionsTest, ACityWithoutANameIsNeverStored) {
  LogScope log;
  Collections col;
  col.AddCollection("", "ab");
  // For a named city this call would create a record. With an empty name it returns no letters and
  // stores nothing, and the merge and the draw must behave the same way.
  EXPECT_EQ(col.GetCollection(""), "");
  col.GetPossibleCollectibleItems("", 3, [](bool found, const std::string& items) {
    EXPECT_FALSE(found);
    EXPECT_EQ(items, "");
  });
  EXPECT_TRUE(col.roomCollections.empty());
  EXPECT_TRUE(log.Warned());
}

TEST(CollectionJsonStringTest, JsonFormHasTheRecordKeysInOrder) {
  const Collections c = Make({{"London", "adk"}, {"Paris", ""}});
  const CollectionJsonString json(c);
  // Compared as exact text, so the order of the keys and the absence of spaces are part of the
  // form.
  EXPECT_EQ(
      json.collectionsAsString,
      R"({"roomCollections":[{"name":"London","collectionsAsStr":"adk"},{"name":"Paris","collectionsAsStr":""}]})");
  EXPECT_EQ(json.GetCollections(), c);
  // With no records the list key is still written, with an empty list.
  EXPECT_EQ(CollectionJsonString(Make({})).collectionsAsString, R"({"roomCollections":[]})");
}

TEST(CollectionJsonStringTest, BadTextsReadAsNoCollections) {
  // Covers text that is not JSON, JSON of the wrong outer type, and a list or a field of the wrong
  // type. Each one yields no records and a warning.
  const char* bad[] = {
      "",
      "oc",
      "{",
      "[]",
      R"({"roomCollections":"London:a,"})",
      R"({"roomCollections":[{"name":5,"collectionsAsStr":"a"}]})",
      R"({"roomCollections":[{"name":"Rio","collectionsAsStr":["a"]}]})",
      R"({"roomCollections":[3]})",
      R"({"roomCollections":null})",
  };
  for (const char* text : bad) {
    LogScope log;
    EXPECT_TRUE(CollectionJsonString::GetCollectionsFromString(text).roomCollections.empty()) << text;
    EXPECT_TRUE(log.Warned()) << text;
  }
}

TEST(CollectionJsonStringTest, RecordsFromJsonAreMadeSafeToStore) {
  LogScope log;
  // Filtering turns "a,Paris:xyz" into "aarisxy": the separators, the capital P and the z go,
  // while the repeated a stays. Merging the second Rio's "ab" then adds only b, which gives
  // "aarisxyb".
  const auto c = CollectionJsonString::GetCollectionsFromString(
      R"({"roomCollections":[{"name":"Rio","collectionsAsStr":"a,Paris:xyz"},{"name":"Lon:don","collectionsAsStr":"b"},)"
      R"({"name":"","collectionsAsStr":"c"},{"name":"Rio","collectionsAsStr":"ab"},{"name":"Miami"}]})");
  // Separators, capitals and z (never an item) leave the letters, the bad names go, the second
  // Rio merges into the first, and a record without letters keeps an empty string.
  EXPECT_EQ(c, Make({{"Rio", "aarisxyb"}, {"Miami", ""}}));
  // The cleaned records must survive the raw form, where a stray comma or colon in a name or in
  // the letters would split them differently.
  Collections again;
  again.SetCollectionsFromRawString(c.GetCollectionsAsRawString());
  EXPECT_EQ(again, c);
  EXPECT_TRUE(log.Warned());
}

TEST(CollectionJsonStringTest, OverwriteChangesNothingOnABadText) {
  Collections held = Make({{"Tokyo", "xy"}});
  // The return value tells whether the text could be read, not whether anything changed. A bad
  // record gives false and a text without the list key gives true, and both leave Tokyo alone.
  EXPECT_FALSE(
      CollectionJsonString::OverwriteCollectionsFromString(R"({"roomCollections":[{"name":1}]})", held));
  EXPECT_EQ(held, Make({{"Tokyo", "xy"}}));
  EXPECT_TRUE(CollectionJsonString::OverwriteCollectionsFromString(R"({"other":1})", held));
  EXPECT_EQ(held, Make({{"Tokyo", "xy"}}));
  EXPECT_TRUE(CollectionJsonString::OverwriteCollectionsFromString(
      R"({"roomCollections":[{"name":"Rio","collectionsAsStr":"q"}]})", held));
  // A readable list replaces everything held, so Tokyo is gone. Reading a raw string would have
  // kept it.
  EXPECT_EQ(held, Make({{"Rio", "q"}}));
}

}  // namespace
