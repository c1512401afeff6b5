#include "cloud/live/LiveReward.h"

namespace cloud {

int64_t LiveReward::PlacingPoints(int placing) {
  if (placing < 1) return 0;
  if (placing <= 5) return 1020 - 20 * placing;
  if (placing <= 15) return 910 - 10 * placing;
  if (placing <= 30) return 780 - 5 * placing;
  return 703 - 3 * int64_t{placing};
}

LiveReward LiveReward::ForCard(const std::vector<int>& placings, int ticketsPerCard) {
  LiveReward reward;
  if (placings.empty()) return reward;
  for (int placing : placings) reward.points += PlacingPoints(placing);
  reward.tickets = ticketsPerCard;
  reward.gems = static_cast<int>(placings.size());
  return reward;
}

}  // namespace cloud
