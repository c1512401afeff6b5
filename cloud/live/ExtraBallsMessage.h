#pragma once

#include <cstdint>

namespace cloud {

// A player buys five more balls for their cards once every ball called to them has been called
// (the round's 25, then each five they bought). The balls are theirs alone: the cloud calls them
// to this player at the room's pace, from the round's numbers that were not called.
struct ExtraBallsMessage {
  int64_t round = 0;
};

}  // namespace cloud
