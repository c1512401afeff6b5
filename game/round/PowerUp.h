#pragma once

namespace game {

// The kinds of power-up, with the values the stored counts and bags refer to.
enum class PowerUp : int {
  None = 0,
  SingleDaub = 1,
  DoubleDaub = 2,
  CoinBoost = 3,
  DoubleXp = 4,
  TreasureChest = 5,
  InstantBingo = 6,
  Key = 7,
  Gem = 8,
};

}  // namespace game
