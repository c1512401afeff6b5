#pragma once

#include <cstdint>

namespace cloud {

// One ball of a live round: its place in the calling order (from 1) and its number.
struct CallMessage {
  int64_t round = 0;
  int index = 0;
  int number = 0;
};

}  // namespace cloud
