/*
 * Pairs an item instance's id with its count of remaining uses.
 */
#pragma once

#include <string>

namespace cloud {

struct ConsumeResult {
  std::string itemInstanceId;
  int remainingUses = 0;
};

}  // namespace cloud
