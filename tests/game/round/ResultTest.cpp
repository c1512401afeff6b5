/*
 * Checks how a 5x5 board counts its completed patterns. Most cases are rows of a table: each drawn
 * picture is daubed onto a board, and the resulting count is compared with the expected one. Two
 * separate tests cover resetting a full board and coordinates outside the grid.
 */
#include "game/round/Result.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

namespace {

// A board drawn as the card shows it: five lines of text, one per slot (second index), one
// character per letter group (first index), 'X' for a daubed cell.
using Picture = std::array<const char*, 5>;

// Only adds daubs: a '.' leaves its cell as it was, so a centre marked by the reset survives a
// picture that shows it blank.
void Mark(game::Result& board, const Picture& picture) {
  for (int y = 0; y < 5; ++y) {
    const std::string line = picture[static_cast<size_t>(y)];
    for (int x = 0; x < 5; ++x) {
      if (line[static_cast<size_t>(x)] == 'X') board.setValueToResult(x, y);
    }
  }
}

struct PatternCase {
  const char* name;
  bool reset;  // start from ResetResultBoard (centre marked) rather than a bare board
  Picture picture;
  int expected;
};

class PatternTable : public ::testing::TestWithParam<PatternCase> {};

TEST_P(PatternTable, CountsCompletedPatterns) {
  const PatternCase& c = GetParam();
  game::Result board;
  if (c.reset) board.ResetResultBoard();
  Mark(board, c.picture);
  EXPECT_EQ(board.CountBingo(), c.expected);
  // Read straight after CountBingo, so this checks that the count is also stored in the field,
  // before CheckIfBingo runs.
  EXPECT_EQ(board.nBingo, c.expected);
  EXPECT_EQ(board.CheckIfBingo(), c.expected > 0);
}

// A full board scores 13: five groups, five slots, two diagonals and the four corners as one
// pattern. Patterns may share cells, so BothDiagonals gives 3, as its ends also fill the corners.
// Leaving the centre open loses the middle group, the middle slot and both diagonals, hence 13 - 4
// = 9.
const PatternCase kPatterns[] = {
    {"FreshBoard", true, {".....", ".....", ".....", ".....", "....."}, 0},
    {"MiddleGroupAroundCentre", true, {"..X..", "..X..", ".....", "..X..", "..X.."}, 1},
    {"MiddleSlotAroundCentre", true, {".....", ".....", "XX.XX", ".....", "....."}, 1},
    {"DiagonalAroundCentre", true, {"X....", ".X...", ".....", "...X.", "....X"}, 1},
    {"OtherDiagonalAroundCentre", true, {"....X", "...X.", ".....", ".X...", "X...."}, 1},
    {"FourCorners", true, {"X...X", ".....", ".....", ".....", "X...X"}, 1},
    {"LineAndCorners", true, {"X...X", "X....", "X....", "X....", "X...X"}, 2},
    {"GroupOffCentre", true, {".X...", ".X...", ".X...", ".X...", ".X..."}, 1},
    {"SlotOffCentreTakesTwoCorners", true, {"XXXXX", ".....", ".....", ".....", "....."}, 1},
    {"OneCellShortOfALine", true, {"X....", "X....", "X....", "X....", "....."}, 0},
    {"ThreeCornersOnly", true, {"X...X", ".....", ".....", ".....", "X...."}, 0},
    {"BothDiagonals", true, {"X...X", ".X.X.", ".....", ".X.X.", "X...X"}, 3},
    {"CrossThroughCentre", true, {"..X..", "..X..", "XX.XX", "..X..", "..X.."}, 2},
    {"FullBoard", true, {"XXXXX", "XXXXX", "XXXXX", "XXXXX", "XXXXX"}, 13},
    // Without a reset the centre is not free: every pattern through it stays open.
    {"AllButCentreWithoutReset", false, {"XXXXX", "XXXXX", "XX.XX", "XXXXX", "XXXXX"}, 9},
    {"MiddleGroupWithoutReset", false, {"..X..", "..X..", ".....", "..X..", "..X.."}, 0},
};

// The row's name becomes part of the test name, so it must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Result, PatternTable, ::testing::ValuesIn(kPatterns),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(ResultBoard, ResetClearsEarlierDaubsAndKeepsOnlyTheCentre) {
  game::Result board;
  board.ResetResultBoard();
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) board.setValueToResult(x, y);
  // Stops here unless the board is really full, since the reset below would otherwise prove
  // little.
  ASSERT_EQ(board.CountBingo(), 13);
  board.ResetResultBoard();
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y) EXPECT_EQ(board.getValueFromResult(x, y), x == 2 && y == 2) << x << "," << y;
  EXPECT_EQ(board.CountBingo(), 0);
}

TEST(ResultBoard, CellsOffTheBoardAreIgnored) {
  game::Result board;
  board.ResetResultBoard();
  board.setValueToResult(5, 0);
  board.setValueToResult(-1, 2);
  board.setValueToResult(0, 5);
  EXPECT_FALSE(board.getValueFromResult(5, 0));
  EXPECT_FALSE(board.getValueFromResult(-1, 2));
  EXPECT_EQ(board.CountBingo(), 0);
  // Comparing the whole board catches a stray write to another cell. With a flat index of y * 5 +
  // x, for example, (5, 0) would land on (0, 1) without completing a pattern.
  EXPECT_EQ(board.cells, game::Result::kCentre);
}

}  // namespace
