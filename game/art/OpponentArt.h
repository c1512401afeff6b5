#pragma once

#include <memory>
#include <string>

#include "engine/assets/Sprite.h"

namespace game {

// Pictures of the online crowd: a face for each opponent (colours picked from the name, so the
// same name always gets the same face), a little crowd for the players counter, a stack of cards
// for the cards counter and the place badge of the latest-bingos list.
class OpponentArt {
 public:
  // A round face with hair, eyes and a smile, its colours taken from the name.
  static std::shared_ptr<engine::Sprite> Avatar(const std::string& name);
  // The same picture, registered once under "Opponents/Avatar/<name>".
  static const engine::Sprite* AvatarFor(const std::string& name);
  // A disc with the name's initials ("Maria Lopez" gives "ML", "Emma" gives "E").
  static std::shared_ptr<engine::Sprite> Initials(const std::string& name);
  // The initials shown on a face's badge.
  static std::string InitialsOf(const std::string& name);
  // Five heads side by side.
  static std::shared_ptr<engine::Sprite> Crowd();
  // Three bingo cards fanned out.
  static std::shared_ptr<engine::Sprite> CardStack();
  // A round badge for a place: gold, silver and bronze for the first three, blue after.
  static std::shared_ptr<engine::Sprite> PlaceBadge(int place);
  // Registers "Opponents/Crowd", "Opponents/Cards" and "Opponents/Place1".."Opponents/Place4".
  static void Register();
};

}  // namespace game
