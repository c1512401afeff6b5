#pragma once

#include <cstdint>

namespace sim {

// One simulated player's line in the answers: who they were and where they ended.
struct PlayerRow {
  int player = 0;   // number in the run, from 0
  int segment = 0;  // index of the player's segment
  int64_t seed = 0;
  int rounds = 0;
  int cards = 0;
  int cardsWon = 0;
  int level = 0;
  int xp = 0;                                         // lifetime experience
  int tickets = 0, gems = 0, keys = 0, powerups = 0;  // held at the end
  int points = 0;
  int daysToLevel10 = 0;  // the day of play (1 = the first) that ended at level 10 or more; 0: never
  int outOfTicketDays = 0;

  static constexpr int kFields = 15;
  bool operator==(const PlayerRow&) const = default;
};

}  // namespace sim
