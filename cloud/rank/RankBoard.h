#pragma once

#include <cstdint>
#include <string>

namespace cloud {

// Which board a rank index is asked about: a statistic and its version. A daily board is of no
// use once its day is over, so it may be dropped `ttlSeconds` from now (0 = kept for good).
struct RankBoard {
  std::string name;
  int version = 0;
  int64_t ttlSeconds = 0;
};

}  // namespace cloud
