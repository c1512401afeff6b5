#pragma once

#include <cstdint>
#include <string>

namespace cloud {

// What one card of one player won in one live round; kept once per round, player and card.
struct StoredLiveReward {
  std::string roomId;
  int64_t roundNo = 0;
  int64_t accountRowId = 0;
  int card = 0;
  int64_t points = 0;
  int tickets = 0;
  int gems = 0;
  int64_t grantedUnixSeconds = 0;
};

}  // namespace cloud
