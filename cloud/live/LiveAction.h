#pragma once

#include <string>

#include "cloud/live/LiveMessage.h"

namespace cloud {

// What a player did on a node that does not run their room, on its way to the node that does.
struct LiveAction {
  enum class Kind { Join, Claim, Leave };
  Kind kind = Kind::Join;
  std::string playerId;
  std::string displayName;
  // A JoinMessage or a ClaimMessage; nothing else is read for a leave.
  LiveMessage message;
};

}  // namespace cloud
