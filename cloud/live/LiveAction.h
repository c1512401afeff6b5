#pragma once

#include <string>

#include "cloud/live/LiveMessage.h"

namespace cloud {

// What a player did on a node that does not run their room, on its way to the node that does.
struct LiveAction {
  // Join: a JoinMessage; Message: anything else a player sends about the round being called (a
  // claim, a purchase of extra balls, a decline, a power-up); Leave: nothing is read.
  enum class Kind { Join, Message, Leave };
  Kind kind = Kind::Join;
  std::string playerId;
  std::string displayName;
  LiveMessage message;
};

}  // namespace cloud
