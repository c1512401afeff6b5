#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "game/round/EconomyTables.h"

namespace game {

// The tuning tables that decide how generous the game is: how many cards win, what a treasure
// chest can hold and how many collection items a city-tour round offers. Everything is static;
// the component placed in a scene does nothing of its own.
class EconomyController : public engine::Component {
 public:
  // One entry per collectable-item count: 1 when that round got a high count, 0 otherwise.
  static std::vector<int> collItemsPerRounds;
  // Tables to play instead of the built-in ones; never set by the game itself, only by tools
  // such as the economy simulator for their own run. Null: the built-in tables.
  static const EconomyTables* whatIf;

  // The next fill of the planned-win bag, from the player's level and record.
  static std::string GetBingoPercentStr();
  static std::string GetBingoPercentStr(int level, int cardBingoed, int cardsPlayed);

  // The full treasure-chest reward bag, sentinel included.
  static std::string GetChestOpeningBonusAsStr();

  // Collection items offered in the coming city-tour round, 0 to noCardSelected.
  static int CalculateNumberOfCollectableItems(int noCardSelected, int betPerCard);

  static void ResetStatics();
};

}  // namespace game
