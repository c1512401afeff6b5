#pragma once

#include <cstdint>

namespace cloud {

// A player's place on a board: by value (highest first), equal values by the sequence number at
// which they were reached (earliest first), then by account.
struct RankKey {
  int64_t value = 0;
  int64_t reachedSeq = 0;
  int64_t accountRowId = 0;
};

struct RankEntry {
  int position = 0;  // 0-based
  RankKey key;
};

}  // namespace cloud
