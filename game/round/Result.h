#pragma once

#include <array>

namespace game {

// The daub board of one card: which of the 25 cells count as daubed, and how many winning
// patterns they complete. The first index is the letter group, the second the slot in it.
class Result {
 public:
  static constexpr int kSize = 5;
  static constexpr int kMaxBingo = 13;  // 5 + 5 lines, 2 diagonals, the four corners

  Result();

  // Clears every cell, then marks the free centre.
  void ResetResultBoard();
  // Marks cell [x, y]; coordinates off the board are ignored.
  void setValueToResult(int x, int y);
  bool getValueFromResult(int x, int y) const;

  // Counts completed patterns (0 to 13) and keeps the count in nBingo.
  int CountBingo();
  bool CheckIfBingo();

  std::array<std::array<bool, kSize>, kSize> items{};
  int nBingo = 0;
  int nRow = kSize;
  int nCol = kSize;
};

}  // namespace game
