#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/assets/Sprite.h"

namespace game {

// The collection items: 24 pictures per city, one for each collectable letter, each a small
// object of that city on a tile in the city's colour; the city's emblem for the middle cell; and
// the placeholder a missing item shows.
class CollectionArt {
 public:
  static constexpr const char* kPlaceholderPath = "VoyaraCollections/Placeholder";

  // nullptr for a city the tour does not have or a letter that is not an item.
  static std::shared_ptr<engine::Sprite> Item(const std::string& city, char letter);
  static std::shared_ptr<engine::Sprite> Emblem(const std::string& city);
  static std::shared_ptr<engine::Sprite> Placeholder();
  // The names of a city's 24 items in letter order (empty for an unknown city).
  static std::vector<std::string> ItemNames(const std::string& city);
};

}  // namespace game
