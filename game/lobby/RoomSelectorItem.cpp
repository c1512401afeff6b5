/*
 * Fills one pager page with a city's name and picture, skipping whichever widget is not set.
 */
#include "game/lobby/RoomSelectorItem.h"

#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace game {

void RoomSelectorItem::SetRoomItem(const std::string& name, const engine::Sprite* bg) {
  if (_roomName) _roomName->text = name;
  if (_roomBackgroundImage) _roomBackgroundImage->sprite = bg;
}

}  // namespace game
