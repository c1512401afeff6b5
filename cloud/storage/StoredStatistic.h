#pragma once

#include <cstdint>
#include <string>

namespace cloud {

// A statistic row. `reachedSeq` orders equal values on a board: it is taken from the storage's
// sequence whenever the value changes, so a lower one reached the value earlier.
struct StoredStatistic {
  int64_t accountRowId = 0;
  std::string name;
  int64_t value = 0;
  int version = 0;
  int64_t reachedSeq = 0;
};

}  // namespace cloud
