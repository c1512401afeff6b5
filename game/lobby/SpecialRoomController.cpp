#include "game/lobby/SpecialRoomController.h"

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/core/SceneManager.h"
#include "game/lobby/CollectionSelector.h"
#include "game/lobby/RoomSelector.h"
#include "game/lobby/RoomSelectorItem.h"
#include "game/session/GameState.h"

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

std::string SpecialRoomController::BackgroundPath(const std::string& city) { return "VoyaraBG/" + city; }

const engine::Sprite* SpecialRoomController::GetCollectionItemSprite(const std::string& collItem) {
  return engine::Resources::LoadSprite(CollectionItemPath(GetCurrentRoom(), collItem));
}

const std::vector<std::string>& SpecialRoomController::GetCollectionRooms() { return _voyaraRooms; }

void SpecialRoomController::ResetStatics() {
  _voyaraRooms = DefaultRooms();
  selectedRoomID = 0;
}

// --- the panel

void SpecialRoomController::LoadVoyara() {
  gameObject->SetActive(true);
  _curRooms = _voyaraRooms;
  _resourcesBGFolderPath = "VoyaraBG/";
  if (!_spRoomSelectorParent) {
    engine::Debug::LogError("SpecialRoomController: no page container configured");
    return;
  }
  for (const auto& page : _spRoomSelectorParent->children()) {
    // Hidden at once so that a tap before the end of the frame cannot reach an old page.
    page->SetActive(false);
    engine::Destroy(page.get());
  }
  // A second press while the pages are still being made starts over instead of adding a
  // second set of pages.
  if (buildTask_) StopCoroutine(buildTask_);
  building_ = true;
  buildTask_ = StartCoroutine(BuildPages());
}

engine::Task SpecialRoomController::BuildPages() {
  engine::GameObject* container = _spRoomSelectorParent;
  co_await engine::WaitUntil([container] { return container->childCount() == 0; });
  BGs.clear();
  for (const std::string& city : _curRooms)
    BGs.push_back(engine::Resources::LoadSprite(_resourcesBGFolderPath + city));
  for (std::size_t i = 0; i < _curRooms.size(); ++i) {
    engine::GameObject* page = roomSelectorItem ? engine::Instantiate(roomSelectorItem, container) : nullptr;
    if (!page) continue;
    page->name = _curRooms[i];
    if (auto* item = page->GetComponent<RoomSelectorItem>()) item->SetRoomItem(_curRooms[i], BGs[i]);
  }
  if (roomSelector) roomSelector->SetRoomSelector(selectedRoomID);
  building_ = false;
  buildTask_ = {};
}

void SpecialRoomController::OnDisable() {
  // The panel's tasks stop with it; a half-made set of pages is made again on the next load.
  building_ = false;
  buildTask_ = {};
}

void SpecialRoomController::PlayVoyara() {
  if (!roomSelector) return;
  PrepareAndStartPlaying(roomSelector->GetSelectedRoomID());
}

void SpecialRoomController::PlayFromCollection(int roomID) { PrepareAndStartPlaying(roomID); }

int SpecialRoomController::PlayerLevel() {
  return GameState::instance ? GameState::instance->player.level : 0;
}

void SpecialRoomController::PrepareAndStartPlaying(int roomId) {
  if (PlayerLevel() < kVoyaraUnlockLevel) {
    if (_toLevelupPanel) _toLevelupPanel->SetActive(true);
    return;
  }
  if (roomId < 0 || roomId >= static_cast<int>(_voyaraRooms.size())) {
    engine::Debug::LogError("SpecialRoomController: no city to play at index " + std::to_string(roomId));
    return;
  }
  if (engine::SceneManager::IsLoadPending()) return;  // a round is already on its way
  selectedRoomID = roomId;
  // The pictures are made again with every load of the panel; a play before they exist takes
  // the city's picture straight from the store.
  GameState::currentThemeBG = roomId < static_cast<int>(BGs.size()) && BGs[roomId]
                                  ? BGs[roomId]
                                  : engine::Resources::LoadSprite(BackgroundPath(_voyaraRooms[roomId]));
  GameState::RoomType = RoomTypes::Voyara;
  engine::SceneManager::LoadScene(GameState::instance->scenes.cardSelection);
}

void SpecialRoomController::OpenCollectionPanel() {
  if (roomSelector) selectedRoomID = roomSelector->GetSelectedRoomID();
  if (_collectionSelector) _collectionSelector->SetCollection(selectedRoomID, _voyaraRooms);
}

void SpecialRoomController::UpdateSelection(int roomID) {
  if (roomID < 0 || roomID >= static_cast<int>(_voyaraRooms.size())) return;
  selectedRoomID = roomID;
  if (!roomSelector) return;
  // A glide still under way would carry the pager back to the page it was heading for.
  roomSelector->_lerp = false;
  roomSelector->SetRoomID(roomID);
}

void SpecialRoomController::ClosePanel() { gameObject->SetActive(false); }

}  // namespace game
