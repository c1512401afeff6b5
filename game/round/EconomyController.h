#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace game {

// The tuning tables that decide how generous the game is: how many cards win, what a treasure
// chest can hold and how many collection items a city-tour round offers. Everything is static;
// the component placed in a scene does nothing of its own.
class EconomyController : public engine::Component {
 public:
  // One entry per collectable-item count: 1 when that round got a high count, 0 otherwise.
  static std::vector<int> collItemsPerRounds;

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
