#pragma once

#include <memory>
#include <string>

#include "engine/assets/Sprite.h"

namespace game {

// Procedural pictures shared by many screens. Each builder returns a vector sprite; Register()
// puts the common ones into the resource store under their paths.
class ArtBook {
 public:
  // A top-to-bottom blend between two colours in the given number of bands.
  static std::shared_ptr<engine::Sprite> VerticalGradient(engine::Color top, engine::Color bottom, int bands = 48);
  // A five-pointed star.
  static std::shared_ptr<engine::Sprite> Star(engine::Color fill, engine::Color rim);
  // A glossy ball with a number in a white disc, coloured by its letter column.
  static std::shared_ptr<engine::Sprite> Ball(engine::Color colour, const std::string& label);
  // Registers the common pictures ("Art/Star", "Art/LobbyBackground", ...).
  static void Register();
};

}  // namespace game
