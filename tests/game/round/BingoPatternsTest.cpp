#include "game/round/BingoPatterns.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <vector>

#include "game/round/Result.h"

namespace {

using game::BingoPatterns;

// A card with the numbers 1 to 25 laid out column by column: cell [x, y] holds 5x + y + 1, so a
// case can name cells by their number.
game::NumberGenerator::Board CountingCard() {
  game::NumberGenerator::Board b{};
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) b[x][y] = 5 * x + y + 1;
  return b;
}

int CellOf(int number) { return number - 1; }

struct ToGoCase {
  const char* name;
  std::vector<int> daubed;  // numbers marked on the daub board
  std::vector<int> called;  // numbers called so far (some perhaps not daubed)
  int toGo;
};

TEST(BingoPatternsTest, CountsTheNumbersTheNearestPatternStillNeeds) {
  // Cell numbers: column B holds 1-5, I 6-10, N 11-15 (13 is the free centre), G 16-20, O 21-25.
  const ToGoCase cases[] = {
      {"a fresh card: any line through the centre needs four", {}, {}, 4},
      {"calls not on the card change nothing", {}, {40, 60, 75}, 4},
      {"three of the middle column daubed", {11, 12, 14}, {11, 12, 14}, 1},
      {"a missed daub counts: called but not daubed", {11, 12}, {11, 12, 14}, 1},
      {"every daub of the middle row missed", {}, {3, 8, 18, 23}, 0},
      {"the middle row complete", {3, 8, 18, 23}, {3, 8, 18, 23}, 0},
      {"a power-up daub needs no call", {3, 8, 18}, {}, 1},
      {"three corners", {1, 5, 21}, {1, 5, 21}, 1},
      {"four corners", {1, 5, 21, 25}, {1, 5, 21, 25}, 0},
      {"scattered daubs off every pattern but one cell each", {2, 9}, {2, 9}, 3},
      {"a full column B beats the partial diagonal", {1, 2, 3, 4, 5, 7, 19}, {1, 2, 3, 4, 5, 7, 19}, 0},
      {"a diagonal one short", {1, 7, 19}, {1, 7, 19}, 1},
      {"a wrong daub is never on the board, so only the called daubs count", {}, {1, 7}, 2},
  };
  const auto card = CountingCard();
  for (const auto& c : cases) {
    game::Result board;
    board.ResetResultBoard();
    for (int n : c.daubed) board.setValueToResult(CellOf(n) / 5, CellOf(n) % 5);
    const auto called = [&c](int n) { return std::find(c.called.begin(), c.called.end(), n) != c.called.end(); };
    EXPECT_EQ(BingoPatterns::NumbersToGo(BingoPatterns::Daubable(board, card, called)), c.toGo) << c.name;
  }
}

TEST(BingoPatternsTest, ThePatternsAreTheOnesTheBoardCounts) {
  // Completing each pattern alone on a daub board counts exactly one bingo there.
  ASSERT_EQ(BingoPatterns::All().size(), 13u);
  for (BingoPatterns::Cells pattern : BingoPatterns::All()) {
    game::Result board;
    board.ResetResultBoard();
    for (int p = 0; p < 25; ++p)
      if (pattern & (1u << p)) board.setValueToResult(p / 5, p % 5);
    EXPECT_EQ(board.CountBingo(), 1) << std::hex << pattern;
    EXPECT_EQ(BingoPatterns::Marked(board), pattern | BingoPatterns::kCentre);
  }
}

TEST(BingoPatternsTest, CompletedCellsOutlineEveryFinishedPattern) {
  const BingoPatterns::Cells row = BingoPatterns::All()[5 + 2];  // the middle row through the centre
  const BingoPatterns::Cells corners = BingoPatterns::All()[12];
  struct Case {
    const char* name;
    BingoPatterns::Cells covered;
    BingoPatterns::Cells outline;
  };
  const Case cases[] = {
      {"nothing complete", BingoPatterns::Bit(0, 0) | BingoPatterns::Bit(1, 1), 0},
      {"the middle row, centre implied", row & ~BingoPatterns::kCentre, row},
      {"corners and the row", row | corners, row | corners},
      {"corners plus stray cells", corners | BingoPatterns::Bit(1, 3), corners},
  };
  for (const auto& c : cases) EXPECT_EQ(BingoPatterns::CompletedCells(c.covered), c.outline) << c.name;
  EXPECT_EQ(std::popcount(BingoPatterns::CompletedCells(0x1ffffff)), 25);
}

}  // namespace
