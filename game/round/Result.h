#pragma once

#include <array>
#include <cstdint>

namespace game {

// The daub board of one card: which of the 25 cells count as daubed, and how many winning
// patterns they complete. The first index is the letter group, the second the slot in it.
// The board is a bit mask, bit 5x + y for cell [x, y], so counting patterns is a dozen ANDs.
class Result {
 public:
  using Mask = uint32_t;

  static constexpr int kSize = 5;
  static constexpr int kMaxBingo = 13;  // 5 + 5 lines, 2 diagonals, the four corners
  static constexpr Mask kCentre = Mask{1} << 12;
  static constexpr Mask kFull = (Mask{1} << 25) - 1;

  static constexpr Mask Bit(int x, int y) { return Mask{1} << (5 * x + y); }

  // The patterns in the order they are counted: the lines along the second index (one whole
  // letter group each), the lines along the first index (the same slot of every group), the
  // two diagonals and the four corners.
  static const std::array<Mask, kMaxBingo> kPatterns;

  // Completed patterns of a board given as a mask (0 to 13).
  static int CountPatterns(Mask cells) {
    int count = 0;
    for (Mask p : kPatterns) count += (cells & p) == p ? 1 : 0;
    return count;
  }
  static bool HasPattern(Mask cells) {
    for (Mask p : kPatterns)
      if ((cells & p) == p) return true;
    return false;
  }

  Result() = default;

  // Clears every cell, then marks the free centre.
  void ResetResultBoard() { cells = kCentre; }
  // Marks cell [x, y]; coordinates off the board are ignored.
  void setValueToResult(int x, int y);
  bool getValueFromResult(int x, int y) const { return OnBoard(x, y) && (cells & Bit(x, y)) != 0; }

  // Counts completed patterns (0 to 13) and keeps the count in nBingo.
  int CountBingo() { return nBingo = CountPatterns(cells); }
  bool CheckIfBingo() { return CountBingo() > 0; }

  static bool OnBoard(int x, int y) { return x >= 0 && x < kSize && y >= 0 && y < kSize; }

  Mask cells = 0;
  int nBingo = 0;
  int nRow = kSize;
  int nCol = kSize;
};

inline constexpr std::array<Result::Mask, Result::kMaxBingo> Result::kPatterns = [] {
  std::array<Mask, kMaxBingo> p{};
  int k = 0;
  for (int i = 0; i < kSize; ++i) p[k++] = Mask{0x1F} << (5 * i);
  for (int j = 0; j < kSize; ++j) p[k++] = Bit(0, j) | Bit(1, j) | Bit(2, j) | Bit(3, j) | Bit(4, j);
  p[k++] = Bit(0, 0) | Bit(1, 1) | Bit(2, 2) | Bit(3, 3) | Bit(4, 4);
  p[k++] = Bit(0, 4) | Bit(1, 3) | Bit(2, 2) | Bit(3, 1) | Bit(4, 0);
  p[k++] = Bit(0, 0) | Bit(0, 4) | Bit(4, 0) | Bit(4, 4);
  return p;
}();

}  // namespace game
