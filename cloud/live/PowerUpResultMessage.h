#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "cloud/live/PowerUpMessage.h"

namespace cloud {

// The cloud's answer to a power-up: accepted with the cells it marked on each of the player's
// cards still in play (cell p = 5 * group + slot, as LiveCard numbers them), or refused with the
// reason ("CoolingDown", "NoCardInPlay", "NotSeated", "RoundNotRunning", "WrongRound").
struct PowerUpResultMessage {
  struct Mark {
    int card = 0;
    int cell = 0;
    bool operator==(const Mark&) const = default;
  };
  int64_t round = 0;
  PowerUpMessage::Kind kind = PowerUpMessage::Kind::SingleDaub;
  bool accepted = false;
  std::string reason;
  std::vector<Mark> marks;
};

}  // namespace cloud
