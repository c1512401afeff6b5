/*
 * Adds up a card's points from its placings by a stepped table, then its tickets and gems; a card
 * without bingos earns nothing.
 */
#include "cloud/live/LiveReward.h"

#include <algorithm>

namespace cloud {

int64_t LiveReward::PlacingPoints(int placing) {
  if (placing < 1) return 0;
  // Placing 5 gives 920 points, and placing 6, in the next band, 850.
  if (placing <= 5) return 1020 - 20 * placing;
  if (placing <= 15) return 910 - 10 * placing;
  if (placing <= 30) return 780 - 5 * placing;
  return 703 - 3 * int64_t{placing};
}

LiveReward LiveReward::ForCard(const std::vector<int>& placings, int ticketsPerCard, int winningCardPayout) {
  LiveReward reward;
  if (placings.empty()) return reward;
  for (int placing : placings) reward.points += PlacingPoints(placing);
  if (ticketsPerCard > 0) reward.tickets = ticketsPerCard * std::clamp(winningCardPayout, 1, kMaxPayout);
  reward.gems = static_cast<int>(placings.size());
  return reward;
}

}  // namespace cloud
