#pragma once

#include <cstdint>
#include <vector>

#include "cloud/live/LiveCard.h"

namespace cloud {

// The 13 winning patterns of a card, numbered in the order the game counts them: 0 to 4 the
// lines of one letter group each (cells [g, 0] to [g, 4]), 5 to 9 the lines across the groups
// (cells [0, s] to [4, s]), 10 the diagonal from [0, 0], 11 the one from [0, 4], 12 the four
// corners. Cells are bits p = 5 * group + slot of a 25-bit mask.
class LivePatterns {
 public:
  static constexpr int kCount = 13;

  static uint32_t Cells(int pattern);
  // The cells of `card` holding numbers among `called` (the first `calledCount` calls), and the
  // free centre.
  static uint32_t CalledCells(const LiveCard& card, const std::vector<int>& called, int calledCount);
  static bool IsComplete(uint32_t marked, int pattern);
  // How many patterns the marked cells complete (0 to 13).
  static int CountComplete(uint32_t marked);
};

}  // namespace cloud
