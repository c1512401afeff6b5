#pragma once

#include <cstdint>

namespace cloud {

// A player uses a power-up of their stock on their cards in play. The cloud picks the cells (at
// random, among those whose numbers were not called to the player yet), so no client can choose
// where a daub lands; it allows one power-up per cool-down of the bar.
struct PowerUpMessage {
  enum class Kind {
    SingleDaub,    // one cell of each card is daubed
    DoubleDaub,    // two cells of each card are daubed
    InstantBingo,  // one cell of each card wins the card at once when its number is daubed
  };
  int64_t round = 0;
  Kind kind = Kind::SingleDaub;
};

}  // namespace cloud
