/*
 * Checks the shuffle and the dealing of the numbers 1 to 75 into a call list and an off-call list.
 * The shuffle tests work on local vectors, while the dealing tests share the generator's static
 * lists, which MakeCallList refills in place and HasValidLists judges by their current content.
 * Random is seeded in the loops, so a failing seed can be repeated.
 */
#include "game/round/CallListGenerator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "PrefsScope.h"
#include "engine/core/Random.h"

namespace {

// Two elements have just one cyclic order that moves both, so the result is the same for every
// seed.
TEST(Shuffle, TwoElementsAlwaysSwap) {
  for (uint32_t seed = 1; seed <= 100; ++seed) {
    engine::Random::InitState(seed);
    std::vector<int> list{4, 9};
    game::CallListGenerator::ShuffleList(list);
    EXPECT_EQ(list, (std::vector<int>{9, 4}));
  }
}

// The shuffle yields one cycle through all positions, so following where each element went from
// any start visits every index before coming back.
TEST(Shuffle, SeventyFiveNumbersFormOneCycleWithNoFixedPoint) {
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    engine::Random::InitState(seed);
    std::vector<int> list(75);
    std::iota(list.begin(), list.end(), 0);
    game::CallListGenerator::ShuffleList(list);
    for (int i = 0; i < 75; ++i) ASSERT_NE(list[static_cast<size_t>(i)], i) << "seed " << seed;
    // Each value is read as the next index to visit. A list {1, 2, 0} goes 0, 1, 2, 0 in three
    // steps; a shorter cycle would return to 0 before step 75. The step limit ends the walk if it
    // never returns.
    int at = 0, steps = 0;
    do {
      at = list[static_cast<size_t>(at)];
      ++steps;
    } while (at != 0 && steps <= 75);
    EXPECT_EQ(steps, 75) << "seed " << seed;
  }
}

TEST(Shuffle, EmptyAndSingleListsAreLeftAlone) {
  std::vector<int> none;
  game::CallListGenerator::ShuffleList(none);
  EXPECT_TRUE(none.empty());
  std::vector<int> one{3};
  game::CallListGenerator::ShuffleList(one);
  EXPECT_EQ(one, std::vector<int>{3});
  EXPECT_TRUE(game::CallListGenerator::GenerateAndShuffleList(0).empty());
  EXPECT_TRUE(game::CallListGenerator::GenerateAndShuffleList(-2).empty());
}

TEST(CallList, DealsEveryNumberOnceIntoTheSameArrays) {
  roundtest::PrefsScope scope;
  game::CallListGenerator::ResetStatics();
  EXPECT_FALSE(game::CallListGenerator::HasValidLists());
  // The addresses are taken before the first deal and compared after the last, so code that holds
  // on to a list keeps seeing the current numbers.
  const int* callData = game::CallListGenerator::GetCallList().data();
  const int* offData = game::CallListGenerator::GetOffCallList().data();
  for (uint32_t seed = 1; seed <= 30; ++seed) {
    engine::Random::InitState(seed);
    game::CallListGenerator::MakeCallList();
    ASSERT_TRUE(game::CallListGenerator::HasValidLists());
    // Joining the lists before sorting catches a number that is in both of them or in neither.
    std::vector<int> all(game::CallListGenerator::callList.begin(), game::CallListGenerator::callList.end());
    all.insert(all.end(), game::CallListGenerator::offCallList.begin(), game::CallListGenerator::offCallList.end());
    std::sort(all.begin(), all.end());
    std::vector<int> expected(75);
    std::iota(expected.begin(), expected.end(), 1);
    EXPECT_EQ(all, expected);
  }
  EXPECT_EQ(game::CallListGenerator::GetCallList().data(), callData);
  EXPECT_EQ(game::CallListGenerator::GetOffCallList().data(), offData);
  EXPECT_TRUE(scope.log->Contains("callList succesfully made."));
}

TEST(CallList, ShuffledIndexListHoldsEachIndexOnce) {
  for (int n : {1, 2, 4, 8}) {
    std::vector<int> list = game::CallListGenerator::GenerateAndShuffleList(n);
    std::sort(list.begin(), list.end());
    std::vector<int> expected(static_cast<size_t>(n));
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(list, expected);
  }
}

TEST(CallList, ValidityCheckRejectsRepeatsAndStrayNumbers) {
  engine::Random::InitState(3);
  game::CallListGenerator::MakeCallList();
  ASSERT_TRUE(game::CallListGenerator::HasValidLists());
  auto& call = game::CallListGenerator::callList;
  const int kept = call[0];
  // The copy makes one number appear twice and drops another, while the size stays the same.
  call[0] = call[1];
  EXPECT_FALSE(game::CallListGenerator::HasValidLists());
  call[0] = 76;
  EXPECT_FALSE(game::CallListGenerator::HasValidLists());
  // Putting the old number back makes the lists valid again, so the earlier rejections leave no
  // lasting mark.
  call[0] = kept;
  EXPECT_TRUE(game::CallListGenerator::HasValidLists());
}

}  // namespace
