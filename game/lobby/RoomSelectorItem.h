#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Image;
class Text;
class Sprite;
}  // namespace engine

namespace game {

// One page of the city pager: the city's picture and its name.
class RoomSelectorItem : public engine::Component {
 public:
  engine::Image* _roomBackgroundImage = nullptr;
  engine::Text* _roomName = nullptr;

  void SetRoomItem(const std::string& name, const engine::Sprite* bg);
};

}  // namespace game
