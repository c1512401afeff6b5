#pragma once

#include <memory>
#include <string>

#include "engine/assets/Sprite.h"
#include "game/round/PowerUp.h"

namespace game {

// Pictures of the power-ups and of the power-up bar. Each icon is a round badge in the kind's
// own colour with a big readable symbol, so the offered power-up reads at a glance.
class PowerupArt {
 public:
  // The icon of a kind (None gives the empty clock face shown while cooling or with no stock).
  static std::shared_ptr<engine::Sprite> Icon(PowerUp kind);
  // Empty or cooling: a soft clock face.
  static std::shared_ptr<engine::Sprite> Empty();
  // The insta-power button's picture: a gem with a lightning bolt.
  static std::shared_ptr<engine::Sprite> InstaPower();
  // The glow around the bar's button while the bar is full.
  static std::shared_ptr<engine::Sprite> FullGlow();

  // The resource path of a kind's icon: "Powerups/SingleDaub", ..., "Powerups/None".
  static std::string PathOf(PowerUp kind);
  // Registers every icon and "Powerups/InstaPower", "Powerups/FullGlow" (once; later calls keep
  // what is there).
  static void Register();
  // The bar's seven pictures by index: 0 empty or cooling, 1 treasure chest, 2 instant bingo,
  // 3 key, 4 gem, 5 single daub, 6 double daub.
  static const engine::Sprite* BarIcon(int index);
};

}  // namespace game
