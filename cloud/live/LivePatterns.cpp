/*
 * Treats a card as a 25-bit mask: CalledCells turns the calls so far into marked cells, Cells
 * gives the cells a pattern needs, and IsComplete and CountComplete compare the two.
 */
#include "cloud/live/LivePatterns.h"

#include <bit>

namespace cloud {
namespace {

constexpr uint32_t Bit(int group, int slot) { return uint32_t{1} << (5 * group + slot); }

}  // namespace

// Pattern 7, for example, takes slot 2 of each group: bits 2, 7, 12, 17 and 22. A number outside 0
// to 12 gives an empty mask.
uint32_t LivePatterns::Cells(int pattern) {
  uint32_t cells = 0;
  if (pattern >= 0 && pattern < 5) {
    for (int s = 0; s < 5; ++s) cells |= Bit(pattern, s);
  } else if (pattern >= 5 && pattern < 10) {
    for (int g = 0; g < 5; ++g) cells |= Bit(g, pattern - 5);
  } else if (pattern == 10) {
    for (int i = 0; i < 5; ++i) cells |= Bit(i, i);
  } else if (pattern == 11) {
    for (int i = 0; i < 5; ++i) cells |= Bit(i, 4 - i);
  } else if (pattern == 12) {
    cells = Bit(0, 0) | Bit(0, 4) | Bit(4, 0) | Bit(4, 4);
  }
  return cells;
}

uint32_t LivePatterns::CalledCells(const LiveCard& card, const std::vector<int>& called, int calledCount) {
  bool isCalled[76] = {};
  for (int i = 0; i < calledCount && i < static_cast<int>(called.size()); ++i) {
    if (called[i] >= 1 && called[i] <= 75) isCalled[called[i]] = true;
  }
  uint32_t marked = uint32_t{1} << LiveCard::kCentre;
  for (int p = 0; p < 25; ++p) {
    int n = card.numbers[p];
    if (n >= 1 && n <= 75 && isCalled[n]) marked |= uint32_t{1} << p;
  }
  return marked;
}

bool LivePatterns::IsComplete(uint32_t marked, int pattern) {
  uint32_t cells = Cells(pattern);
  // Without the zero test an unknown pattern would pass as complete, since its empty mask is
  // contained in any marked cells.
  return cells != 0 && (marked & cells) == cells;
}

int LivePatterns::CountComplete(uint32_t marked) {
  int count = 0;
  for (int pattern = 0; pattern < kCount; ++pattern) count += IsComplete(marked, pattern) ? 1 : 0;
  return count;
}

}  // namespace cloud
