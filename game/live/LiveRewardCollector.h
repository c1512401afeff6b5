#pragma once

#include <functional>
#include <string>

namespace game {

// Collects the rewards of live rounds: the cloud grants each winning card's reward once, in its
// database, as an inventory item "liveRoundReward" whose annotation carries the amounts. Each
// such item is consumed through the cloud, and only a consume the cloud answered adds its
// tickets and gems to the player's values, which are saved at once. An item consumed before (by
// another copy of the game, or a retry whose first answer was lost) is refused by the cloud and
// adds nothing, so a reward is never added twice. Rewards of rounds whose results were never
// shown (the game was closed) are collected the next time.
class LiveRewardCollector {
 public:
  static constexpr const char* kItemId = "liveRoundReward";

  struct Collected {
    int items = 0;
    int tickets = 0;
    int gems = 0;
  };
  // Looks for uncollected rewards and collects them; `done` hears what was added once every
  // consume has been answered (not at all when the inventory cannot be read).
  static void Collect(std::function<void(const Collected&)> done = nullptr);

  // The amounts of one reward item's annotation; false when it is not a readable reward.
  static bool ReadAmounts(const std::string& annotation, int& tickets, int& gems);

  static void ResetStatics();
};

}  // namespace game
