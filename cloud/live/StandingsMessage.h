#pragma once

#include <cstdint>
#include <vector>

#include "cloud/live/LiveStanding.h"

namespace cloud {

// The placings of a live round so far, in the order the cloud accepted them, with how many are
// left; `players` are the real players in the round, `size` the room with its crowd.
struct StandingsMessage {
  int64_t round = 0;
  int players = 0;
  int size = 0;
  int bingosLeft = 0;
  std::vector<LiveStanding> entries;
};

}  // namespace cloud
