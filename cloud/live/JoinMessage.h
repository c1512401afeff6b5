#pragma once

#include <string>

namespace cloud {

// A player asks for a seat in a live room's next round with this many cards (who they are comes
// from the ticket their connection was opened with). Sent again after a lost connection, it
// brings the player back into the round they hold cards in.
struct JoinMessage {
  std::string room;
  int cards = 1;
};

}  // namespace cloud
