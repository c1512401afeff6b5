#pragma once

#include <string>

namespace cloud {

// One placing of a live round, in the order the cloud accepted it. A real player's names them
// and their card; one of the simulated crowd has no player (the game names it as it names its
// simulated opponents).
struct LiveStanding {
  int placing = 0;
  bool real = false;
  std::string playerId;
  std::string displayName;
  int card = -1;

  bool operator==(const LiveStanding&) const = default;
};

}  // namespace cloud
