#pragma once

#include <cstdint>

namespace cloud {

// A player claims a bingo: one of their cards (by its place in the round's deal) and the
// pattern they completed on it (numbered as the cloud's patterns are). `instant`: the claim is
// the card's instant-bingo cell, daubed (the pattern is then not read).
struct ClaimMessage {
  int64_t round = 0;
  int card = 0;
  int pattern = 0;
  bool instant = false;
};

}  // namespace cloud
