#pragma once

#include <array>

namespace sim {

// The shop's gem-priced packs as a simulated player meets them: the game's packs and prices, or
// a what-if run's price per unit for every pack.
class SimShop {
 public:
  static int TicketPackCost(int tickets);
  static int KeyPackCost(int keys);
  // The smallest pack of at least `missing` that `gems` pay for: its size, or 0 when none.
  static int TicketPackFor(int missing, int gems);
  static int KeyPackFor(int missing, int gems);
};

}  // namespace sim
