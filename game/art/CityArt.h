#pragma once

#include <memory>
#include <string>

#include "engine/assets/Sprite.h"

namespace game {

// The city tour's pictures: a background for every city ("VoyaraBG/" + city), drawn for a 16:9
// box, with the city's landmarks and its name.
class CityArt {
 public:
  static constexpr float kAspect = 16.0f / 9.0f;
  // nullptr for a city the tour does not have.
  static std::shared_ptr<engine::Sprite> Background(const std::string& city);
  // Registers every city's background, every collection item and the board's placeholder. Only
  // what is not registered yet is drawn, so calling it again costs a few look-ups.
  static void Register();
};

// What the session calls at start-up: CityArt::Register().
void RegisterCityArt();

}  // namespace game
