#pragma once

#include <memory>

#include "engine/assets/Sprite.h"

namespace game {

// Pictures of the card-selection screen and the settings pop-up: little bingo cards showing how
// many cards a button plays, the level lock, the bingo ticket, the settings gear and the sound
// switches. Register() stores them under "Art/Setup/...".
class SetupArt {
 public:
  // `count` miniature cards laid out in one or two rows, for a box about 3:2 wide.
  static std::shared_ptr<engine::Sprite> Cards(int count);
  static std::shared_ptr<engine::Sprite> Lock();
  // A bingo ticket, for a box about 3:2 wide.
  static std::shared_ptr<engine::Sprite> Ticket();
  static std::shared_ptr<engine::Sprite> Gear();
  // A speaker on a rounded tile: green and sounding when on, grey and crossed out when off.
  static std::shared_ptr<engine::Sprite> Speaker(bool on);

  // Card pictures are "Art/Setup/Cards1" ... "Art/Setup/Cards8"; the others "Art/Setup/Lock",
  // "Art/Setup/Ticket", "Art/Setup/Gear", "Art/Setup/SoundOn", "Art/Setup/SoundOff".
  static void Register();
};

}  // namespace game
