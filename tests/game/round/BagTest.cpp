/*
 * Checks random draws from a bag of digits held as a string, with a leading '0' as sentinel and
 * the digits still to be drawn behind it. Draw works on a string it is given, while DrawFromPrefs
 * keeps the string under a prefs key between calls. A bag reduced to its sentinel is refilled from
 * the fill string at the next draw.
 */
#include "game/round/Bag.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "PrefsScope.h"
#include "engine/core/Random.h"
#include "engine/io/Prefs.h"

namespace {

class BagTest : public ::testing::Test {
 protected:
  void SetUp() override { engine::Random::InitState(7); }
  roundtest::PrefsScope prefs;
};

TEST_F(BagTest, StoredBagRunsDownToTheSentinelAndThenRefills) {
  for (uint32_t seed = 1; seed <= 50; ++seed) {
    engine::Random::InitState(seed);
    engine::Prefs::DeleteKey("testBag");
    // The fill is the sentinel followed by the digits 1 and 0. Drawing the 1 leaves "00" and
    // drawing the 0 leaves "01".
    const char first = game::Bag::DrawFromPrefs("testBag", "010", "01");
    const std::string afterFirst = engine::Prefs::GetString("testBag");
    // One of the two digits is taken; the other is left behind the sentinel.
    ASSERT_TRUE(afterFirst == "00" || afterFirst == "01") << afterFirst;
    EXPECT_NE(first, afterFirst[1]);
    const char second = game::Bag::DrawFromPrefs("testBag", "010", "01");
    EXPECT_EQ(second, afterFirst[1]);
    EXPECT_EQ(engine::Prefs::GetString("testBag"), "0");
    // This draw refills the bag to "010" and takes one digit at once, so two characters remain.
    game::Bag::DrawFromPrefs("testBag", "010", "01");
    const std::string refilled = engine::Prefs::GetString("testBag");
    EXPECT_TRUE(refilled == "00" || refilled == "01") << refilled;
  }
}

TEST_F(BagTest, OneCycleDrawsEveryDigitOnceThenStartsAgain) {
  // Twelve digits follow the sentinel, some of them repeated, so the draws are compared with the
  // fill as sorted strings.
  const std::string fill = "0124561246246";
  std::string bag = "0";
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    engine::Random::InitState(seed);
    std::string drawn;
    for (size_t i = 1; i < fill.size(); ++i) drawn += game::Bag::Draw(bag, fill, game::Bag::kDigits);
    EXPECT_EQ(bag, "0");
    std::string expected = fill.substr(1);
    std::sort(expected.begin(), expected.end());
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, expected);
  }
  game::Bag::Draw(bag, fill, game::Bag::kDigits);
  EXPECT_EQ(bag.size(), fill.size() - 1);
}

struct MalformedCase {
  const char* name;
  const char* stored;
};

class MalformedStoredBag : public BagTest, public ::testing::WithParamInterface<MalformedCase> {};

TEST_P(MalformedStoredBag, IsTakenAsEmptyAndRefilled) {
  engine::Prefs::SetString("testBag", GetParam().stored);
  // The refill has four characters and the draw takes one, which gives the length of 3 expected
  // below.
  const char c = game::Bag::DrawFromPrefs("testBag", "0110", "01");
  EXPECT_TRUE(c == '0' || c == '1');
  const std::string left = engine::Prefs::GetString("testBag");
  EXPECT_EQ(left.size(), 3u) << left;
  EXPECT_TRUE(game::Bag::IsWellFormed(left, "01")) << left;
  EXPECT_TRUE(prefs.log->Contains("unreadable"));
}

const MalformedCase kMalformed[] = {
    {"Empty", ""},
    {"NoSentinel", "11"},
    {"Letters", "0abc"},
    {"ForeignDigit", "0129"},
    {"Spaces", "0 1"},
    {"SignedNumber", "-01"},
};

// The case name becomes part of the test's name, where GoogleTest accepts no spaces or
// punctuation.
INSTANTIATE_TEST_SUITE_P(Bag, MalformedStoredBag, ::testing::ValuesIn(kMalformed),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(BagTest, ValueStoredAsAnotherTypeCountsAsEmpty) {
  engine::Prefs::SetInt("testBag", 42);
  game::Bag::DrawFromPrefs("testBag", "0110", "01");
  EXPECT_EQ(engine::Prefs::GetString("testBag").size(), 3u);
}

// A null character reports that nothing could be drawn, since '0' is itself a valid digit.
TEST_F(BagTest, AFillWithNothingToDrawGivesNothingAndKeepsTheSentinel) {
  std::string bag = "0";
  EXPECT_EQ(game::Bag::Draw(bag, "0", "01"), '\0');
  EXPECT_EQ(bag, "0");
  EXPECT_EQ(game::Bag::Draw(bag, "", "01"), '\0');
  EXPECT_EQ(bag, "0");
}

}  // namespace
