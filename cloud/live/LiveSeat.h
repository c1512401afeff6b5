#pragma once

#include <string>
#include <vector>

#include "cloud/live/LiveCard.h"

namespace cloud {

// A real player's place in one live round: the cards the cloud dealt them.
struct LiveSeat {
  std::string playerId;
  std::string displayName;
  std::vector<LiveCard> cards;
  // Indexes of the cards whose bingo the cloud accepted (a card claims once).
  std::vector<int> claimedCards;
};

}  // namespace cloud
