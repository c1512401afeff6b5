#pragma once

#include <stdexcept>
#include <string>

#include "game/round/EconomyTables.h"
#include "sim/RewardSizes.h"

namespace sim {

// A what-if file: economy tables and reward sizes to try in a simulated run instead of the
// game's own. Only the fields present change; everything else keeps the game's values. A field
// that is unknown, of the wrong kind or out of range refuses the whole file, with a message that
// names it.
//
//   { "fill": { "belowLevel4": "10", "level4to5": "10001000",
//               "rows": [ { "upTo": 0.2, "fill": "100010011" }, ... ], "otherwise": "100010000000" },
//     "chestFill": "124561246246",
//     "chestDraws": { "extra": 1 },
//     "levelupBonus": { "share": 0.2, "min": 2, "max": 35, "powerupsMin": 2, "powerupsMax": 10 },
//     "prices": { "extraBall": 10, "ticket": 2, "key": 3 },
//     "bonuses": { "daily": { "gemsOrTickets": 8, "keysOrPowerups": 4 },
//                  "hourly": { "tickets": 6, "extraGems": 10 },
//                  "periodReward": [ { "atLeast": 20000, "gems": 10, "tickets": 10, "powerups": 10 }, ... ]
//                  },
//     "start": { "tickets": 30, "gems": 100, "keys": 30, "powerupsEach": 5 },
//     "callSpeed": 1 }
class WhatIf {
 public:
  struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
  };
  struct Tables {
    game::EconomyTables economy;
    RewardSizes rewards;
    bool operator==(const Tables&) const = default;
  };

  // The game's tables with the file's changes; throws Refused.
  static Tables FromText(const std::string& json);
  static Tables FromFile(const std::string& path);
  // The tables as a what-if file would hold them (every field, the game's values included).
  static std::string ToJson(const Tables& tables);
};

}  // namespace sim
