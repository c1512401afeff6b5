#pragma once

#include <vector>

#include "cloud/core/LeaderboardEntry.h"

namespace cloud {

// A slice of one statistic's board, best first. Equal values keep the order in which the players
// reached them: who got there first stands higher.
struct Leaderboard {
  std::vector<LeaderboardEntry> entries;
  int version = 0;  // the statistic's current version (see StatisticValue)
};

}  // namespace cloud
