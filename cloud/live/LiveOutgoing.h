#pragma once

#include <string>

#include "cloud/live/LiveMessage.h"

namespace cloud {

// A message a live room sends: to one player, or, with no player, to every connection in the
// room (seated or watching).
struct LiveOutgoing {
  std::string playerId;
  LiveMessage message;
};

}  // namespace cloud
