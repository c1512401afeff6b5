/*
 * A plain inventory row tying one item instance to its account.
 */
#pragma once

#include <cstdint>
#include <string>

namespace cloud {

struct StoredItem {
  std::string itemInstanceId;
  int64_t accountRowId = 0;
  std::string itemId;
  std::string annotation;
  int remainingUses = 0;
};

}  // namespace cloud
