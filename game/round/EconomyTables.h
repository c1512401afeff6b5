#pragma once

#include <string>
#include <vector>

namespace game {

// The economy's tuning tables as data: the planned-win fills, the chest fill, the level-up bonus
// and the gem prices. The game plays its built-in tables (EconomyController and Summary hold
// them in code); a tool that asks "what if" hands its own set to EconomyController::whatIf for
// its own run, and the built-in values below are where such a set starts from.
struct EconomyTables {
  // A row of the planned-win table for players of level 6 and up: it holds when the player's
  // cards won, minus 0.2, is at most `upTo`. Rows are tried in order.
  struct FillRow {
    float upTo = 0;
    std::string fill;
    bool operator==(const FillRow&) const = default;
  };

  std::string fillBelowLevel4 = "10";
  std::string fillLevel4To5 = "10001000";
  std::vector<FillRow> fillRows = {{0.2f, "100010011"},
                                   {0.25f, "1000100011"},
                                   {0.3f, "100010001"},
                                   {0.4f, "1000100010"},
                                   {0.5f, "1000100000"}};
  std::string fillOtherwise = "100010000000";

  // The chest rewards of one cycle (without the bag's leading "0").
  std::string chestFill = "124561246246";
  // Opening chests draws one reward per chest opened and this many more.
  int chestExtraDraws = 1;

  // Level-up bonus: the experience the new level needs, times `share`, divided by 12, clamped;
  // the same number of tickets and gems, and power-ups clamped to their own bounds.
  double levelupShare = 0.2;
  int levelupMin = 2;
  int levelupMax = 35;
  int levelupPowerupsMin = 2;
  int levelupPowerupsMax = 10;

  // Gem prices.
  int extraBallCost = 10;  // five extra balls
  int ticketPrice = 2;     // gems per ticket
  int keyPrice = 3;        // gems per key

  bool operator==(const EconomyTables&) const = default;
};

}  // namespace game
