#pragma once

#include <cstdint>
#include <vector>

namespace cloud {

// What one card earns in a live round, by the game's own tables: leaderboard points for each of
// its bingos by placing, its price back `winningCardPayout` times when it won (the room's rule,
// LiveRoomSettings), and a gem per bingo. (Experience and the points for daubs and power-ups
// come from the player's own round sheet, as in every round.)
struct LiveReward {
  int64_t points = 0;
  int tickets = 0;
  int gems = 0;

  // The largest payout a room may set; a stored round beyond it is unsound.
  static constexpr int kMaxPayout = 100;

  // Points for the bingo placed `placing`-th in its round (1 for the first).
  static int64_t PlacingPoints(int placing);
  // The reward of a card whose bingos took these placings, bought at `ticketsPerCard`; a winning
  // card brings its price back `winningCardPayout` times (a payout below 1 counts as 1, so a
  // winning card never brings back less than it cost).
  static LiveReward ForCard(const std::vector<int>& placings, int ticketsPerCard, int winningCardPayout);
};

}  // namespace cloud
