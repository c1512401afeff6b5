#pragma once

#include <cstdint>

namespace cloud {

// A player wants no (more) extra balls this round: their part of the round ends now, and the
// cloud answers with their round's end (the room goes on for those still playing extra balls).
struct DeclineExtraBallsMessage {
  int64_t round = 0;
};

}  // namespace cloud
