#pragma once

#include <cstdint>
#include <string>

namespace cloud {

// One round of a live room as the cloud keeps it: the whole round state as one text (the live
// room writes and reads it), and a revision that every save raises by one. A save is accepted
// only over the revision it was made from, so a node that lost the room cannot write over the
// node that took it.
struct StoredLiveRound {
  std::string roomId;
  int64_t roundNo = 0;
  int64_t revision = 0;
  std::string state;
};

}  // namespace cloud
