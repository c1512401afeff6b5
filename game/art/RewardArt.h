#pragma once

#include <memory>

#include "engine/assets/Sprite.h"

namespace game {

// Pictures of what a round pays out, for square boxes: the key, the gem, the power-up bolt, the
// treasure chest closed and open, and the level-up badge. Register() stores them under
// "Art/Reward/Key", "Art/Reward/Gem", "Art/Reward/PowerUp", "Art/Reward/ChestClosed",
// "Art/Reward/ChestOpen", "Art/Reward/Daub", "Art/Reward/LevelBadge", and two called balls for
// the results: "Art/Reward/BingoBall" and "Art/Reward/MissingBall".
class RewardArt {
 public:
  static std::shared_ptr<engine::Sprite> Key();
  static std::shared_ptr<engine::Sprite> Gem();
  static std::shared_ptr<engine::Sprite> PowerUp();
  static std::shared_ptr<engine::Sprite> Chest(bool open);
  // A daub mark as it sits on a card.
  static std::shared_ptr<engine::Sprite> Daub();
  // A round badge with ribbons; the level number is a label laid over its centre.
  static std::shared_ptr<engine::Sprite> LevelBadge();

  static void Register();
};

}  // namespace game
