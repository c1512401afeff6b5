#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class Sprite;
}

namespace game {

// The city-tour panel of the room scene. Its statics name the city being played for the whole
// game: collections, card items, scoring and results all ask GetCurrentRoom().
class SpecialRoomController : public engine::Component {
 public:
  // The twelve cities in page order. The names are shown to the player, name the asset folders
  // and key the collections.
  static std::vector<std::string> _voyaraRooms;
  // Index into _voyaraRooms of the current city.
  static int selectedRoomID;

  // The current city; "" (logged) when selectedRoomID has left the list, so that nothing is
  // credited to a wrong city.
  static std::string GetCurrentRoom();
  // The picture of one collection item of the current city, or nullptr when there is none.
  static const engine::Sprite* GetCollectionItemSprite(const std::string& collItem);
  static const std::vector<std::string>& GetCollectionRooms();

  // The asset path of an item picture: "VoyaraCollections/" + city + "/" + letter.
  static std::string CollectionItemPath(const std::string& city, const std::string& collItem);

  static void ResetStatics();
};

}  // namespace game
