#include "game/lobby/SpecialRoomController.h"

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"

namespace game {
namespace {

std::vector<std::string> DefaultRooms() {
  return {"Christmas", "Halloween", "Washington DC", "Los Angeles", "Miami",    "London",
          "Paris",     "Bangkok",   "Tokyo",         "Rio",         "New York", "Sydney"};
}

}  // namespace

std::vector<std::string> SpecialRoomController::_voyaraRooms = DefaultRooms();
int SpecialRoomController::selectedRoomID = 0;

std::string SpecialRoomController::GetCurrentRoom() {
  if (selectedRoomID < 0 || selectedRoomID >= static_cast<int>(_voyaraRooms.size())) {
    engine::Debug::LogError("SpecialRoomController: no city at index " + std::to_string(selectedRoomID));
    return "";
  }
  return _voyaraRooms[selectedRoomID];
}

std::string SpecialRoomController::CollectionItemPath(const std::string& city, const std::string& collItem) {
  return "VoyaraCollections/" + city + "/" + collItem;
}

const engine::Sprite* SpecialRoomController::GetCollectionItemSprite(const std::string& collItem) {
  return engine::Resources::LoadSprite(CollectionItemPath(GetCurrentRoom(), collItem));
}

const std::vector<std::string>& SpecialRoomController::GetCollectionRooms() { return _voyaraRooms; }

void SpecialRoomController::ResetStatics() {
  _voyaraRooms = DefaultRooms();
  selectedRoomID = 0;
}

}  // namespace game
