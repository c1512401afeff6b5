/*
 * Checks the sentences that tell a player how a round ended: the finishing place as an ordinal,
 * the place among other bingos, and how near the closest card came. The functions are called
 * directly with numbers, so no scene or fixture is needed.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/results/RoundStandingView.h"

namespace {

using game::RoundStandingView;

// Endings follow the last digit except for 11, 12 and 13, which take "th" in any hundred: 21 gives
// 21st but 111 gives 111th.
TEST(RoundStandingViewTest, WritesPlacesAsOrdinals) {
  const std::pair<int, const char*> cases[] = {
      {1, "1st"},     {2, "2nd"},     {3, "3rd"},     {4, "4th"},      {11, "11th"},
      {12, "12th"},   {13, "13th"},   {21, "21st"},   {22, "22nd"},    {23, "23rd"},
      {101, "101st"}, {111, "111th"}, {112, "112th"}, {1000, "1000th"}};
  for (const auto& [n, text] : cases) EXPECT_EQ(RoundStandingView::Ordinal(n), text);
}

TEST(RoundStandingViewTest, TellsTheFinishingPlaceAmongTheCrowd) {
  struct Case {
    const char* name;
    std::vector<int> places;
    int bingos, players;
    const char* text;
  };
  // The best place is the smallest, so 8, 6 and 7 give 6th. A place above the count raises the
  // count, turning 33 of 32 into 33 of 33. Counts of -1 mean no round and give no text.
  const Case cases[] = {
      {"one bingo", {6}, 31, 45, "You finished 6th of 31 bingos among 45 players"},
      {"the best of several", {8, 6, 7}, 31, 45, "You finished 6th of 31 bingos among 45 players"},
      {"first of one", {1}, 1, 20, "You finished 1st of 1 bingo among 20 players"},
      {"a place beyond the count seen", {33}, 32, 40, "You finished 33rd of 33 bingos among 40 players"},
      {"no bingo", {}, 27, 45, "No bingo this round: 27 bingos went to others among 45 players"},
      {"no bingo for anyone", {}, 0, 45, "No bingo this round, and none for anyone else"},
      {"no round played (the screen opened on its own)", {}, -1, -1, ""},
  };
  for (const auto& c : cases)
    EXPECT_EQ(RoundStandingView::PlaceText(c.places, c.bingos, c.players), c.text) << c.name;
}

// The first argument is the player's bingos, the second the numbers still missing. Without a
// bingo, 0 missing means an unclaimed pattern and -1 gives the general explanation.
TEST(RoundStandingViewTest, ExplainsToBingo) {
  EXPECT_EQ(RoundStandingView::ToBingoText(2, 0),
            "To bingo counts the numbers a card still needs: yours got there");
  EXPECT_EQ(RoundStandingView::ToBingoText(0, 1), "To bingo: your closest card still needed 1 number");
  EXPECT_EQ(RoundStandingView::ToBingoText(0, 3), "To bingo: your closest card still needed 3 numbers");
  EXPECT_EQ(RoundStandingView::ToBingoText(0, 0),
            "To bingo: your closest card had a whole pattern called but not claimed");
  EXPECT_EQ(RoundStandingView::ToBingoText(0, -1),
            "To bingo counts the numbers your closest card still needed");
}

}  // namespace
