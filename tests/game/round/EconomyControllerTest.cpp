/*
 * Checks which fill string the bingo percentage rules choose and how many collectable items a
 * round may give. The fill choice is driven by a table of level and win figures, then repeated
 * through the overload that reads the player's static values. The item count depends on history:
 * each call appends 1 or 0 to the static collItemsPerRounds, and a quarter of that list's size
 * limits further high rounds. Tests of that quota therefore need a reset list and must read it
 * before each call.
 */
#include "game/round/EconomyController.h"

#include <gtest/gtest.h>

#include <numeric>
#include <string>
#include <vector>

#include "engine/core/Random.h"
#include "game/player/MasterDataSaver.h"

namespace {

using game::EconomyController;

struct FillCase {
  const char* name;
  int level;
  int cardBingoed;
  int cardsPlayed;
  const char* fill;
};

class BingoFillTable : public ::testing::TestWithParam<FillCase> {};

TEST_P(BingoFillTable, PicksTheFirstRowThatHolds) {
  const FillCase& c = GetParam();
  EXPECT_EQ(EconomyController::GetBingoPercentStr(c.level, c.cardBingoed, c.cardsPlayed), c.fill);
}

// Up to level 5 the level alone decides, so 90 wins in 100 still gives the low-level fill. From
// level 6 the share of won cards decides, and neighbouring rows such as 70 and 71 pin the edges
// between fills. With no cards played there is no share to compute, and the expected fill is the
// one for the highest shares.
const FillCase kFills[] = {
    {"LevelZero", 0, 0, 0, "10"},
    {"LevelThree", 3, 90, 100, "10"},
    {"LevelFour", 4, 0, 10, "10001000"},
    {"LevelFive", 5, 90, 100, "10001000"},
    {"LevelSixNoCardsPlayed", 6, 0, 0, "100010000000"},
    {"NeverWon", 8, 0, 40, "100010011"},
    {"ThirtyOfHundred", 10, 30, 100, "100010011"},
    {"FortyOfHundredIsStillMostGenerous", 10, 40, 100, "100010011"},
    {"FortyTwoOfHundred", 10, 42, 100, "1000100011"},
    {"FortyEightOfHundred", 10, 48, 100, "100010001"},
    {"FiftyFiveOfHundred", 10, 55, 100, "1000100010"},
    {"SixtyFiveOfHundred", 10, 65, 100, "1000100000"},
    {"SeventyOfHundred", 10, 70, 100, "1000100000"},
    {"SeventyOneOfHundred", 10, 71, 100, "100010000000"},
    {"EightyOfHundred", 10, 80, 100, "100010000000"},
};

// The row names become part of the test names, so they must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(EconomyController, BingoFillTable, ::testing::ValuesIn(kFills),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(EconomyController, FillFollowsThePlayersValues) {
  game::MasterDataSaver::ResetStatics();
  game::MasterDataSaver::level = 12;
  game::MasterDataSaver::cardBingoed = 65;
  game::MasterDataSaver::cardsPlayed = 100;
  EXPECT_EQ(EconomyController::GetBingoPercentStr(), "1000100000");
  // Only the level changes; the 65 wins in 100 stay set, which shows that the level is checked
  // first.
  game::MasterDataSaver::level = 2;
  EXPECT_EQ(EconomyController::GetBingoPercentStr(), "10");
}

TEST(EconomyController, ChestFillHoldsOneCycleOfRewards) {
  const std::string fill = EconomyController::GetChestOpeningBonusAsStr();
  ASSERT_EQ(fill, "0124561246246");
}

class CollectableItems : public ::testing::Test {
 protected:
  void SetUp() override {
    EconomyController::ResetStatics();
    engine::Random::InitState(5);
  }
  // Entries are 0 or 1, so their sum is the number of high rounds.
  static int HighRounds() {
    return std::accumulate(EconomyController::collItemsPerRounds.begin(),
                           EconomyController::collItemsPerRounds.end(), 0);
  }
};

TEST_F(CollectableItems, OneCardAlwaysTakesTheHighBranchWithinItsQuota) {
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    engine::Random::InitState(seed);
    EconomyController::ResetStatics();
    for (int call = 0; call < 12; ++call) {
      // Taken before the call, which lengthens the list. Integer division keeps the quota at 0
      // until the list has four entries.
      const int quota = static_cast<int>(EconomyController::collItemsPerRounds.size()) / 4;
      const bool allowed = HighRounds() <= quota;
      const int n = EconomyController::CalculateNumberOfCollectableItems(1, 2);
      // The entry records the branch taken, not the count: an allowed round appends 1 even when n
      // is 0.
      EXPECT_EQ(EconomyController::collItemsPerRounds.back(), allowed ? 1 : 0);
      EXPECT_GE(n, 0);
      EXPECT_LE(n, 1);
      // Past the quota b - 1 is at most 0.
      if (!allowed) {
        EXPECT_EQ(n, 0);
      }
    }
    // With the starting 0 entry, high rounds come at the 1st, 4th, 8th and 12th call.
    EXPECT_EQ(EconomyController::collItemsPerRounds,
              (std::vector<int>{0, 1, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0, 1}));
  }
}

TEST_F(CollectableItems, FourCardsAtTopBetGiveTwoOrAQuotaLimitedThree) {
  int threes = 0, twos = 0;
  for (int call = 0; call < 200; ++call) {
    const int quota = static_cast<int>(EconomyController::collItemsPerRounds.size()) / 4;
    const int before = HighRounds();
    const int n = EconomyController::CalculateNumberOfCollectableItems(4, 4);
    ASSERT_TRUE(n == 2 || n == 3) << n;
    EXPECT_EQ(EconomyController::collItemsPerRounds.back(), n == 3 ? 1 : 0);
    if (n == 3) {
      EXPECT_LE(before, quota);
      ++threes;
    } else {
      ++twos;
    }
  }
  EXPECT_GT(threes, 0);
  EXPECT_GT(twos, 0);
  // The last high round starts from at most 200 entries, so at most 50 earlier ones, and adds one:
  // 51.
  EXPECT_LE(HighRounds(), 201 / 4 + 1);
}

TEST_F(CollectableItems, LowCountsRaiseTheQuotaForLaterHighCounts) {
  // The first high count uses the quota; a second one right after is refused.
  EconomyController::CalculateNumberOfCollectableItems(1, 2);
  EconomyController::CalculateNumberOfCollectableItems(1, 2);
  EXPECT_EQ(EconomyController::collItemsPerRounds.back(), 0);

  EconomyController::ResetStatics();
  EconomyController::CalculateNumberOfCollectableItems(1, 2);
  // Four cards at a bet of 2 give b = 1 or 2, below 4 - 1: low counts, appended as 0.
  for (int i = 0; i < 3; ++i) {
    const int n = EconomyController::CalculateNumberOfCollectableItems(4, 2);
    EXPECT_TRUE(n == 1 || n == 2) << n;
    EXPECT_EQ(EconomyController::collItemsPerRounds.back(), 0);
  }
  // The list now holds five entries with one high round, and 5 / 4 = 1 admits another.
  EconomyController::CalculateNumberOfCollectableItems(1, 2);
  EXPECT_EQ(EconomyController::collItemsPerRounds.back(), 1);
}

TEST_F(CollectableItems, ResultNeverExceedsTheCardsPlayed) {
  struct Case {
    int cards, bet;
  };
  // Zero and negative card counts must give exactly 0. The history runs on across seeds and cases,
  // since only the generator is set again.
  for (const Case c : {Case{1, 4}, Case{2, 4}, Case{3, 4}, Case{0, 4}, Case{-1, 2}}) {
    for (uint32_t seed = 1; seed <= 40; ++seed) {
      engine::Random::InitState(seed);
      const int n = EconomyController::CalculateNumberOfCollectableItems(c.cards, c.bet);
      EXPECT_GE(n, 0);
      EXPECT_LE(n, std::max(0, c.cards)) << c.cards << " cards, bet " << c.bet;
    }
  }
}

}  // namespace
