#pragma once

#include <functional>
#include <set>
#include <string>

namespace game {

// Collects the rewards of live rounds: the cloud grants each winning card's reward once, in its
// database, as an inventory item "liveRoundReward" whose annotation carries the amounts. Each
// such item is consumed through the cloud, and only a consume the cloud answered adds its
// An unused item's tickets and gems are added to the player's values, with its id under
// "liveRewardsAdded", in one save; then the cloud is asked to consume it, and the id goes once
// it has. So a game closed at any point neither loses a reward nor adds it twice: an id still
// listed is consumed without being added again, and one whose item is used up is done. A
// consume refused because the item was used up meanwhile (another copy of the game collected it)
// takes the amounts back. Rewards of rounds whose results were never shown are collected the
// next time.
class LiveRewardCollector {
 public:
  static constexpr const char* kItemId = "liveRoundReward";
  static constexpr const char* kAddedKey = "liveRewardsAdded";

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

 private:
  static std::set<std::string> AddedNotConsumed();
  static void KeepAddedNotConsumed(const std::set<std::string>& ids);
};

}  // namespace game
