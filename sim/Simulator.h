#pragma once

#include <cstdint>
#include <functional>

#include "sim/PlayerPlan.h"
#include "sim/SimStats.h"

namespace game {
struct EconomyTables;
}

namespace sim {

// Runs many virtual players and adds up what they did. Each player gets a seed of its own,
// derived from the run's seed and the player's number, and plays alone in one process, so the
// answers depend on the seed alone: not on how many workers share the players, nor on which
// worker finishes first. With more than one worker the players are shared out over that many
// child processes (the game keeps a player's values in process-wide state).
class Simulator {
 public:
  struct Run {
    int players = 100;
    uint64_t seed = 1;
    int workers = 1;
    PlayerPlan plan;
    const game::EconomyTables* tables = nullptr;  // what-if tables, or the game's own
    // Called in the calling process as players finish: (finished, all).
    std::function<void(int, int)> progress;
  };

  static SimStats Play(const Run& run);
  static uint32_t PlayerSeed(uint64_t runSeed, int player);
  // Rows of the answers: the days of the plan, the levels a player can reach.
  static SimStats EmptyStats(const PlayerPlan& plan);
};

}  // namespace sim
