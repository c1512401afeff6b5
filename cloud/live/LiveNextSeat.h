#pragma once

#include <string>

namespace cloud {

// A player who asked for a seat while a round was being called: seated, with this many cards, in
// the round that follows.
struct LiveNextSeat {
  std::string playerId;
  std::string displayName;
  int cards = 1;

  bool operator==(const LiveNextSeat&) const = default;
};

}  // namespace cloud
