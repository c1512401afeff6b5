#include "game/round/NumberGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

#include "PrefsScope.h"
#include "engine/core/Random.h"
#include "engine/io/Prefs.h"
#include "game/player/MasterDataSaver.h"
#include "game/round/CallListGenerator.h"
#include "game/round/Result.h"

namespace {

using game::CallListGenerator;
using game::NumberGenerator;

class NumberGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    game::MasterDataSaver::ResetStatics();
    CallListGenerator::ResetStatics();
    engine::Random::InitState(11);
  }

  // The outcome of the next card is fixed by leaving a single digit in the stored bag.
  static void PlanNextCard(bool win) { engine::Prefs::SetString("willBingoList", win ? "01" : "00"); }

  static bool IsCalled(int n) {
    return std::find(CallListGenerator::callList.begin(), CallListGenerator::callList.end(), n) !=
           CallListGenerator::callList.end();
  }

  // Daubs every called number on the card, as a player would during the 25 regular balls.
  static int PatternsAfterRegularBalls(const NumberGenerator::Board& card) {
    game::Result board;
    board.ResetResultBoard();
    for (int x = 0; x < 5; ++x)
      for (int y = 0; y < 5; ++y)
        if (IsCalled(card[x][y])) board.setValueToResult(x, y);
    return board.CountBingo();
  }

  // The call list dealt by hand: `called` in calling order, then the rest of 1 to 75 off the list.
  static void DealByHand(const std::vector<int>& called) {
    ASSERT_EQ(called.size(), 25u);
    std::vector<int> off;
    for (int n = 1; n <= 75; ++n)
      if (std::find(called.begin(), called.end(), n) == called.end()) off.push_back(n);
    std::copy(called.begin(), called.end(), CallListGenerator::callList.begin());
    std::copy(off.begin(), off.end(), CallListGenerator::offCallList.begin());
    ASSERT_TRUE(CallListGenerator::HasValidLists());
  }

  static void ExpectWellFormedCard(const NumberGenerator::Board& card) {
    std::set<int> seen;
    for (int g = 0; g < 5; ++g) {
      for (int slot = 0; slot < 5; ++slot) {
        const int n = card[g][slot];
        EXPECT_GE(n, 15 * g + 1) << "group " << g;
        EXPECT_LE(n, 15 * g + 15) << "group " << g;
        seen.insert(n);
      }
    }
    EXPECT_EQ(seen.size(), 25u);
  }

  roundtest::PrefsScope prefs;
};

TEST_F(NumberGeneratorTest, CardsOverManySeedsAreWellFormedAndKeepTheirPlan) {
  int wins = 0, losses = 0;
  for (uint32_t seed = 1; seed <= 150; ++seed) {
    engine::Random::InitState(seed);
    CallListGenerator::MakeCallList();
    std::multiset<int> calledBefore(CallListGenerator::callList.begin(), CallListGenerator::callList.end());
    for (bool win : {true, false}) {
      PlanNextCard(win);
      NumberGenerator generator;
      const NumberGenerator::Board card = generator.GetOnBoardList();
      ASSERT_EQ(generator.willBingo, win);
      ExpectWellFormedCard(card);

      // The called numbers on the card are exactly the matched numbers that found a slot.
      std::set<int> matched(generator.matchNumList.begin(), generator.matchNumList.begin() + generator.nBallMatch);
      for (int g = 0; g < 5; ++g)
        for (int slot = 0; slot < 5; ++slot)
          EXPECT_EQ(IsCalled(card[g][slot]), matched.count(card[g][slot]) == 1) << card[g][slot];

      EXPECT_EQ(PatternsAfterRegularBalls(card) > 0, win) << "seed " << seed;
      (win ? wins : losses)++;
    }
    // Cards only reorder the shared lists; the numbers of the round stay the same.
    EXPECT_EQ(std::multiset<int>(CallListGenerator::callList.begin(), CallListGenerator::callList.end()),
              calledBefore);
  }
  EXPECT_EQ(wins, 150);
  EXPECT_EQ(losses, 150);
}

TEST_F(NumberGeneratorTest, BagOfTenGivesOneWinAndOneLossThenRefills) {
  game::MasterDataSaver::level = 3;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    engine::Random::InitState(seed);
    engine::Prefs::DeleteKey("willBingoList");
    CallListGenerator::MakeCallList();
    NumberGenerator first;
    first.GetOnBoardList();
    const std::string afterFirst = engine::Prefs::GetString("willBingoList");
    ASSERT_TRUE(afterFirst == "00" || afterFirst == "01") << afterFirst;
    NumberGenerator second;
    second.GetOnBoardList();
    EXPECT_EQ(engine::Prefs::GetString("willBingoList"), "0");
    EXPECT_NE(first.willBingo, second.willBingo);
    NumberGenerator third;
    third.GetOnBoardList();
    const std::string afterThird = engine::Prefs::GetString("willBingoList");
    EXPECT_TRUE(afterThird == "00" || afterThird == "01") << afterThird;
  }
}

TEST_F(NumberGeneratorTest, BagIsRefilledForTheLevelOnlyWhenEmpty) {
  CallListGenerator::MakeCallList();
  game::MasterDataSaver::level = 5;
  NumberGenerator card;
  card.GetOnBoardList();
  std::string left = engine::Prefs::GetString("willBingoList");
  // "10001000" minus the digit just drawn.
  ASSERT_EQ(left.size(), 8u);
  EXPECT_EQ(std::count(left.begin() + 1, left.end(), '1') + (card.willBingo ? 1 : 0), 2);

  // A level change does not touch a bag that still holds digits.
  game::MasterDataSaver::level = 2;
  NumberGenerator next;
  next.GetOnBoardList();
  EXPECT_EQ(engine::Prefs::GetString("willBingoList").size(), 7u);
}

TEST_F(NumberGeneratorTest, MalformedStoredBagIsRefilledFromTheTable) {
  CallListGenerator::MakeCallList();
  game::MasterDataSaver::level = 1;
  engine::Prefs::SetString("willBingoList", "0x1");
  NumberGenerator card;
  card.GetOnBoardList();
  const std::string left = engine::Prefs::GetString("willBingoList");
  EXPECT_TRUE(left == "00" || left == "01") << left;
  EXPECT_NE(card.willBingo, left[1] == '1');
}

TEST_F(NumberGeneratorTest, CrowdedGroupStillFillsTheCardAndDropsSurplusMatches) {
  // Twelve of the B numbers are called, so the off list holds only three of them: the matched
  // B numbers must fill the rest of the group, and any beyond five are dropped.
  std::vector<int> called{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 16, 17, 31, 32, 33, 46, 47, 48, 61, 62, 63, 64, 65};
  int drops = 0;
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    engine::Random::InitState(seed);
    DealByHand(called);
    PlanNextCard(seed % 2 == 0);
    NumberGenerator generator;
    const NumberGenerator::Board card = generator.GetOnBoardList();
    ExpectWellFormedCard(card);
    EXPECT_EQ(PatternsAfterRegularBalls(card) > 0, generator.willBingo);
    const std::set<int> onCard(&card[0][0], &card[0][0] + 25);
    int matchedB = 0;
    for (int i = 0; i < generator.nBallMatch; ++i) {
      const int n = generator.matchNumList[i];
      if (n > 15) continue;
      ++matchedB;
      // The first five matched B numbers take the slots; the others are not on the card.
      EXPECT_EQ(onCard.count(n) == 1, matchedB <= 5) << n;
      if (matchedB > 5) ++drops;
    }
  }
  EXPECT_GT(drops, 0);
}

TEST_F(NumberGeneratorTest, PlannedLossThatCannotHappenEndsWithAWin) {
  // Every B number is called: the card can only be filled with five called B numbers, which
  // complete their group, so no card of this round can lose.
  std::vector<int> called{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 31, 32, 46, 47, 48, 61, 62, 63};
  DealByHand(called);
  PlanNextCard(false);
  NumberGenerator generator;
  const NumberGenerator::Board card = generator.GetOnBoardList();
  ExpectWellFormedCard(card);
  EXPECT_EQ(generator.nOutcomeTries, NumberGenerator::kMaxOutcomeTries);
  EXPECT_GT(PatternsAfterRegularBalls(card), 0);
  EXPECT_TRUE(prefs.log->Contains("cannot give a planned loss"));
}

TEST_F(NumberGeneratorTest, CardBuiltBeforeAnyDealDealsTheListsFirst) {
  ASSERT_FALSE(CallListGenerator::HasValidLists());
  PlanNextCard(true);
  NumberGenerator generator;
  const NumberGenerator::Board card = generator.GetOnBoardList();
  EXPECT_TRUE(CallListGenerator::HasValidLists());
  ExpectWellFormedCard(card);
  EXPECT_GT(PatternsAfterRegularBalls(card), 0);
  EXPECT_TRUE(prefs.log->Contains("no call list was dealt"));
}

struct MatchCountCase {
  const char* name;
  int cardBingoed;
  int cardsPlayed;
  int low;   // smallest count that may be drawn
  int high;  // largest
};

class MatchCountTable : public ::testing::TestWithParam<MatchCountCase> {};

TEST_P(MatchCountTable, DrawsEveryCountOfItsRangeAndNoOther) {
  const MatchCountCase& c = GetParam();
  std::set<int> drawn;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    engine::Random::InitState(seed);
    drawn.insert(NumberGenerator::DrawMatchCount(c.cardBingoed, c.cardsPlayed));
  }
  std::set<int> expected;
  for (int n = c.low; n <= c.high; ++n) expected.insert(n);
  EXPECT_EQ(drawn, expected);
}

const MatchCountCase kMatchCounts[] = {
    {"NoCardPlayedYet", 0, 0, 8, 10},
    {"WinsButNoCardsCounted", 3, 0, 8, 10},
    {"NeverWon", 0, 50, 10, 12},
    {"TwentyPercent", 20, 100, 10, 12},
    {"TwentyOnePercent", 21, 100, 9, 11},
    {"ThirtyPercent", 30, 100, 9, 11},
    {"ThirtyOnePercent", 31, 100, 8, 10},
    {"MostlyWinning", 90, 100, 8, 10},
};

INSTANTIATE_TEST_SUITE_P(NumberGenerator, MatchCountTable, ::testing::ValuesIn(kMatchCounts),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
