#pragma once

#include "engine/core/Component.h"

namespace game {

// The round controller of the gameplay screen. Its shared values are static so that the cards,
// the score sheet and the other screens can reach them; the screen itself is a component.
class GameController : public engine::Component {
 public:
  // --- ball calling
  static bool isBallCalling;

  // --- the power-up stock during a round; it mirrors the player's values of the same names
  // (gemBoost is the stock of the Gem power-up).
  static int singleDaub;
  static int gemBoost;
  static int coinBoost;
  static int treasureChest;
  static int doubleDaub;
  static int instantBingo;

  // Round counters = the player's stock.
  static void SetPowerups();
  // The player's stock = the round counters, and the player's total recomputed.
  static void UpdatePowerupData();
  // The five kinds the bar can offer; coin boosts are not counted.
  static int GetTotalPowerups();
  // One power-up from the chest bag into the round counters.
  static void AddAPowerupByOpeningTreasureChest();

  static void ResetStatics();
};

}  // namespace game
