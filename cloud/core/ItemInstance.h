#pragma once

#include <string>

namespace cloud {

// One item in a player's inventory. An item whose uses are all consumed leaves the inventory.
struct ItemInstance {
  std::string itemId;          // "referralBadge", "ratingBonus", ...
  std::string itemInstanceId;  // unique per granted item
  std::string annotation;      // free text given when the item was granted
  int remainingUses = 0;
};

}  // namespace cloud
