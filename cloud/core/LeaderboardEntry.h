#pragma once

#include <optional>
#include <string>

namespace cloud {

struct LeaderboardEntry {
  int position = 0;  // 0-based: the leader is 0
  std::string playerId;
  std::optional<std::string> displayName;  // absent when the player has not chosen one
  int statValue = 0;
};

}  // namespace cloud
