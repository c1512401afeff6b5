#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace cloud {

// A live round is over: what each winning card was granted, and when the next round begins.
// Sent to everyone when the room's round ends, and before that to a player alone, with their own
// rewards only, when their part of it ends while others still play extra balls.
struct RoundEndMessage {
  struct Reward {
    std::string playerId;
    int card = 0;
    int64_t points = 0;
    int tickets = 0;
    int gems = 0;
  };
  int64_t round = 0;
  int64_t nextStartsInMs = 0;
  std::vector<Reward> rewards;
};

}  // namespace cloud
