#pragma once

#include <cstdint>

namespace cloud {

// One ball of a live round: its place in the calling order (from 1) and its number.
struct CallMessage {
  int64_t round = 0;
  int index = 0;
  int number = 0;
  // When the calling node published it, in system-clock microseconds (0: not told). Only for
  // measuring how long the call took to reach players on one machine; no rule reads it.
  int64_t sentAtUs = 0;
};

}  // namespace cloud
