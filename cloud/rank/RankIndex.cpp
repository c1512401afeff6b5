/*
 * Works out where a window around a position starts.
 */
#include "cloud/rank/RankIndex.h"

#include <algorithm>

namespace cloud {

int RankIndex::AroundStart(int position, int size, int count) {
  // With 10 entries and a count of 4, position 9 gives 7, moved back to 6; position 1 gives -1,
  // raised to 0.
  return std::clamp(position - count / 2, 0, std::max(0, size - count));
}

}  // namespace cloud
