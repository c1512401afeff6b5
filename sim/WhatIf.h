#pragma once

#include <stdexcept>
#include <string>

#include "game/round/EconomyTables.h"

namespace sim {

// A what-if file: economy tables to try in a simulated run instead of the game's own. Only the
// fields present change; everything else keeps the game's values. A field that is unknown, of
// the wrong kind or out of range refuses the whole file, with a message that names it.
//
//   { "fill": { "belowLevel4": "10", "level4to5": "10001000",
//               "rows": [ { "upTo": 0.2, "fill": "100010011" }, ... ], "otherwise": "100010000000" },
//     "chestFill": "124561246246",
//     "levelupBonus": { "share": 0.2, "min": 2, "max": 35, "powerupsMin": 2, "powerupsMax": 10 },
//     "prices": { "extraBall": 10, "ticket": 2, "key": 3 } }
class WhatIf {
 public:
  struct Refused : std::runtime_error {
    using std::runtime_error::runtime_error;
  };

  // The game's tables with the file's changes; throws Refused.
  static game::EconomyTables FromText(const std::string& json);
  static game::EconomyTables FromFile(const std::string& path);
};

}  // namespace sim
