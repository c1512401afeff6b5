#pragma once

#include <memory>

#include "engine/assets/Sprite.h"

namespace game {

// The lobby's own pictures: its background (light, so that the rainbow room's tint shows), the
// wallet icons of the top bar and the arrows, lock and share marks of its buttons. Register()
// stores them under "Lobby/...".
class LobbyArt {
 public:
  static std::shared_ptr<engine::Sprite> Background();
  static std::shared_ptr<engine::Sprite> Gem();
  static std::shared_ptr<engine::Sprite> Ticket();
  static std::shared_ptr<engine::Sprite> Coin();
  static std::shared_ptr<engine::Sprite> PowerUp();
  static std::shared_ptr<engine::Sprite> Key();
  static std::shared_ptr<engine::Sprite> Arrow(bool right);
  static std::shared_ptr<engine::Sprite> Lock();
  static std::shared_ptr<engine::Sprite> Share();
  static std::shared_ptr<engine::Sprite> Close();
  static std::shared_ptr<engine::Sprite> LevelStar();
  static void Register();
};

}  // namespace game
