#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "cloud/live/LiveCard.h"

namespace cloud {

// Deals what a live round is played with. Both draws are plain uniform shuffles: every order of
// calls and every card is as likely as any other, and nothing is planned for anyone (a shared
// round cannot plan one player's outcome without telling on the calls to come).
class LiveDealer {
 public:
  // A uniform integer in [0, bound).
  using RandomBelow = std::function<uint32_t(uint32_t bound)>;

  static constexpr int kCalls = 25;

  // All 75 numbers in a random order: the round's 25 calls first, then the 50 its players' extra
  // balls are taken from.
  static std::vector<int> DealOrder(const RandomBelow& random);
  // The round's 25 calls, in calling order: distinct numbers of 1 to 75.
  static std::vector<int> DealCalls(const RandomBelow& random);
  // A card: five distinct numbers of each group's range in random slots, the centre free.
  static LiveCard DealCard(const RandomBelow& random);
};

}  // namespace cloud
