#pragma once

#include <cstdint>

#include "sim/PlayerPlan.h"
#include "sim/SimStats.h"

namespace game {
struct EconomyTables;
}

namespace sim {

// One virtual player from their first launch: each day the bonuses a claiming player takes,
// then rounds by the plan, every round on the game's rules (SimRound). The player's values live
// where the game keeps them (MasterDataSaver, the preferences store's bags, the round's power-up
// stock), so a process plays one player at a time.
class SimPlayer {
 public:
  // Plays the whole plan for a player seeded with `seed` and adds what happened to `stats`.
  // `tables`: what-if economy tables, or null for the game's own.
  static void Play(uint32_t seed, const PlayerPlan& plan, const game::EconomyTables* tables, SimStats& stats);

  // The largest card count of 1, 2, 3, 4, 6, 8 the level unlocks that is at most `wanted`.
  static int UnlockedCards(int level, int wanted, bool cityTour);
};

}  // namespace sim
