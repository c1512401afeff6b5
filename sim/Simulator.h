#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "sim/PlayerPlan.h"
#include "sim/SimStats.h"
#include "sim/WhatIf.h"

namespace sim {

// Runs many virtual players and adds up what they did. Each player gets a seed of its own,
// derived from the run's seed and the player's number, and plays alone in one process, so the
// answers depend on the seed alone: not on how many workers share the players, nor on which
// worker finishes first. With more than one worker the players are shared out over that many
// child processes (the game keeps a player's values in process-wide state).
class Simulator {
 public:
  // A kind of player and its share of the run's players.
  struct Segment {
    std::string name = "all";
    double share = 1;
    PlayerPlan plan;
  };
  struct Run {
    int players = 100;
    uint64_t seed = 1;
    int workers = 1;
    PlayerPlan plan;                         // every player's plan when there are no segments
    std::vector<Segment> segments;           // else the players split by share, in this order
    const WhatIf::Tables* tables = nullptr;  // what-if tables, or the game's own
    // Called in the calling process as players finish: (finished, all).
    std::function<void(int, int)> progress;
  };

  static SimStats Play(const Run& run);
  static uint32_t PlayerSeed(uint64_t runSeed, int player);
  // The run's segments: those given, or one of every player on the run's plan.
  static std::vector<Segment> SegmentsOf(const Run& run);
  // The segment of player `player` of `players`: the first `share` of the players are in the
  // first segment, and so on.
  static int SegmentOf(const std::vector<Segment>& segments, int player, int players);
  // Rows of the answers: the days of the longest plan and the segments.
  static SimStats EmptyStats(const std::vector<Segment>& segments);
};

}  // namespace sim
