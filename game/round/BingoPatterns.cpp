/*
 * Turns every question about a card into bit operations on one 25-bit mask. The pattern table is
 * built at compile time; Marked and Daubable make a mask from a daub board, and NumbersToGo and
 * CompletedCells compare such a mask with each pattern. No call leaves any state behind.
 */
#include "game/round/BingoPatterns.h"

#include <bit>

#include "game/round/Result.h"

namespace game {

namespace {

constexpr std::array<BingoPatterns::Cells, BingoPatterns::kCount> MakePatterns() {
  std::array<BingoPatterns::Cells, BingoPatterns::kCount> p{};
  int k = 0;
  for (int i = 0; i < 5; ++i, ++k)
    for (int j = 0; j < 5; ++j) p[k] |= BingoPatterns::Bit(i, j);
  for (int j = 0; j < 5; ++j, ++k)
    for (int i = 0; i < 5; ++i) p[k] |= BingoPatterns::Bit(i, j);
  for (int i = 0; i < 5; ++i) p[k] |= BingoPatterns::Bit(i, i);
  ++k;
  for (int i = 0; i < 5; ++i) p[k] |= BingoPatterns::Bit(i, 4 - i);
  ++k;
  p[k] = BingoPatterns::Bit(0, 0) | BingoPatterns::Bit(0, 4) | BingoPatterns::Bit(4, 0) |
         BingoPatterns::Bit(4, 4);
  return p;
}

constexpr auto kPatterns = MakePatterns();

}  // namespace

const std::array<BingoPatterns::Cells, BingoPatterns::kCount>& BingoPatterns::All() { return kPatterns; }

int BingoPatterns::NumbersToGo(Cells covered) {
  covered |= kCentre;
  int best = 25;
  for (Cells pattern : kPatterns) {
    const int missing = std::popcount(pattern & ~covered);
    if (missing < best) best = missing;
  }
  return best;
}

BingoPatterns::Cells BingoPatterns::CompletedCells(Cells covered) {
  covered |= kCentre;
  Cells cells = 0;
  // A pattern counts only when whole; cells shared by two complete patterns merge in the OR.
  for (Cells pattern : kPatterns)
    if ((pattern & covered) == pattern) cells |= pattern;
  return cells;
}

BingoPatterns::Cells BingoPatterns::Marked(const Result& board) {
  Cells cells = 0;
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y)
      if (board.getValueFromResult(x, y)) cells |= Bit(x, y);
  return cells;
}

BingoPatterns::Cells BingoPatterns::Daubable(const Result& board, const NumberGenerator::Board& numbers,
                                             const std::function<bool(int)>& isCalled) {
  Cells cells = Marked(board);
  for (int x = 0; x < 5; ++x)
    for (int y = 0; y < 5; ++y)
      if (!(cells & Bit(x, y)) && isCalled && isCalled(numbers[x][y])) cells |= Bit(x, y);
  return cells;
}

}  // namespace game
