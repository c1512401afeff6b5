#pragma once

#include <cstdint>
#include <vector>

#include "cloud/live/LiveDealer.h"

namespace cloud {

// The simulated players who fill a live room up to its size, as the game makes up its crowd:
// cards in play for the room's size, a pool of bingos drawn from them, and those bingos spread
// over the second half of the round so that the pool runs out by the last balls. In a live room
// the pool is every placing of the round: real players' bingos take placings from it too.
class LiveCrowd {
 public:
  struct Plan {
    int cards = 0;
    int bingoPool = 0;
    // When the crowd's bingos come, in microseconds after calling begins, in order.
    std::vector<int64_t> bingoOffsets;
  };

  // The plan for a room of `size` players, 25 calls at `paceMicros`.
  static Plan Draw(int size, int64_t paceMicros, const LiveDealer::RandomBelow& random);
};

}  // namespace cloud
