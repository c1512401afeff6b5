#pragma once

#include <cstdint>

#include "sim/PlayerPlan.h"
#include "sim/SimStats.h"
#include "sim/WhatIf.h"

namespace sim {

// One virtual player from their first launch: each day the bonuses a claiming player takes,
// then rounds by the plan, every round on the game's rules (SimRound). The player's values live
// where the game keeps them (MasterDataSaver, the preferences store's bags, the round's power-up
// stock), so a process plays one player at a time.
class SimPlayer {
 public:
  struct Who {
    uint32_t seed = 1;
    int player = 0;   // the player's number in the run
    int segment = 0;  // the player's segment in the run's answers
  };

  // Plays the whole plan for a player and adds what happened to `stats`.
  // `tables`: what-if tables and reward sizes, or null for the game's own.
  static void Play(const Who& who, const PlayerPlan& plan, const WhatIf::Tables* tables, SimStats& stats);

  // The largest card count of 1, 2, 3, 4, 6, 8 the level unlocks that is at most `wanted`.
  static int UnlockedCards(int level, int wanted, bool cityTour);
};

}  // namespace sim
