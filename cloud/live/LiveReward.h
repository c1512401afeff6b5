#pragma once

#include <cstdint>
#include <vector>

namespace cloud {

// What one card earns in a live round, by the game's own tables: leaderboard points for each of
// its bingos by placing, its tickets back times the ticket price when it won, and a gem per
// bingo. (Experience and the points for daubs and power-ups come from the player's own round
// sheet, as in every round.)
struct LiveReward {
  int64_t points = 0;
  int tickets = 0;
  int gems = 0;

  // Points for the bingo placed `placing`-th in its round (1 for the first).
  static int64_t PlacingPoints(int placing);
  // The reward of a card whose bingos took these placings, bought at `ticketsPerCard`.
  static LiveReward ForCard(const std::vector<int>& placings, int ticketsPerCard);
};

}  // namespace cloud
