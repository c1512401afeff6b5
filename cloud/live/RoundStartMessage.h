#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cloud/live/LiveCard.h"
#include "cloud/live/LiveStanding.h"

namespace cloud {

// A round as one player finds it: sent when the round opens for them (the count-down before
// the calls) and whenever they join or come back (with the calls and placings so far, so they
// catch up). `cards` are theirs, empty when they only watch this round.
struct RoundStartMessage {
  std::string room;
  int64_t round = 0;
  bool calling = false;
  int64_t startsInMs = 0;
  int64_t paceMs = 0;
  int size = 0;
  int players = 0;
  int ticketsPerCard = 1;
  int bingosLeft = 0;
  std::vector<LiveCard> cards;
  std::vector<int> calls;
  std::vector<LiveStanding> standings;
};

}  // namespace cloud
