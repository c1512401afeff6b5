/*
 * Draws one city's letters as a board of cells and lets the player page between cities. Both
 * SetCollection overloads activate the screen, build fresh cells and then fill them by city name,
 * the indexed one looking the name up in _rooms first. The letters come from CollectionManager at
 * each fill, so paging shows its current state. A cell's one-letter name ties everything together:
 * it decides whether the item is held, which picture is loaded and whether the cell flashes.
 */
#include "game/lobby/CollectionSelector.h"

#include <algorithm>

#include "engine/assets/Resources.h"
#include "engine/core/Debug.h"
#include "engine/ui/Text.h"
#include "game/lobby/CollectionItem.h"
#include "game/lobby/CollectionManager.h"
#include "game/lobby/RoomCollection.h"
#include "game/lobby/SpecialRoomController.h"

namespace game {

namespace {

// Distinct collectable letters: a stored text may repeat a letter (a city first met through a
// merge keeps its letters as given) and must never count past the whole collection.
int CountCollected(const std::string& letters) {
  // "aab" adds a and b once each, so it counts 2 when both are in kAlphabet; characters outside it
  // are skipped.
  std::string seen;
  for (char c : letters)
    if (std::string_view(RoomCollection::kAlphabet).find(c) != std::string_view::npos &&
        seen.find(c) == std::string::npos)
      seen += c;
  return static_cast<int>(seen.size());
}

}  // namespace

// The extra one is the middle cell. The clamp keeps BuildBoard's index inside kCellNames: 24 gives
// 25 cells, indexes 0 to 24, and a negative setting still gives one.
int CollectionSelector::CellCount() const { return std::clamp(totalCollectionsPerRoom, 0, 24) + 1; }

void CollectionSelector::Start() {
  if (!_collectionItems.empty() && _collectionItems.front())
    _defaultCollSprite = _collectionItems.front()->TemplatePicture();
}

// The list must be stored before the fill, because the index is checked against _rooms.
void CollectionSelector::SetCollection(int id, const std::vector<std::string>& rooms) {
  gameObject->SetActive(true);
  _rooms = rooms;
  _curRoomID = id;
  _roomCount = static_cast<int>(rooms.size());
  BuildBoard();
  SetCollectionItemsAndUI(id);
}

// Leaves _rooms and _roomCount alone, so without an earlier list the paging buttons do nothing.
// Flashing is set last, on cells just built, so none carries over from an earlier opening: "bd"
// flashes only cells b and d.
void CollectionSelector::SetCollection(const std::string& roomName, const std::string& newcollectedItems) {
  gameObject->SetActive(true);
  BuildBoard();
  SetCollectionItemsAndUI(roomName);
  for (CollectionItem* cell : _collectionItems)
    if (newcollectedItems.find(cell->gameObject->name) != std::string::npos) cell->SetFlashingAnim();
}

void CollectionSelector::BuildBoard() {
  if (!_collectionItemParent) {
    engine::Debug::LogError("CollectionSelector: no board configured");
    _collectionItems.clear();
    return;
  }
  // Old cells leave at the end of the frame; hidden now, so the layout and name lookups only
  // ever see the new board.
  for (const auto& child : _collectionItemParent->children()) {
    child->SetActive(false);
    engine::Destroy(child.get());
  }
  // The pointers must go along with the cells, which are about to be destroyed. Without a template
  // the list stays empty, and a fill then updates only the labels.
  _collectionItems.clear();
  if (!_collectionItem) return;
  for (int i = 0; i < CellCount(); ++i) {
    engine::GameObject* cell = engine::Instantiate(_collectionItem, _collectionItemParent);
    if (!cell) continue;
    cell->name = std::string(1, kCellNames[i]);
    if (auto* item = cell->GetComponent<CollectionItem>())
      _collectionItems.push_back(item);
    else
      engine::Debug::LogError("CollectionSelector: the cell template makes no CollectionItem");
  }
}

// An index outside the list leaves the city already on the board in place.
void CollectionSelector::SetCollectionItemsAndUI(int roomId) {
  if (roomId < 0 || roomId >= static_cast<int>(_rooms.size())) {
    engine::Debug::LogWarning("CollectionSelector: no city at index " + std::to_string(roomId));
    return;
  }
  SetCollectionItemsAndUI(_rooms[roomId]);
}

void CollectionSelector::SetCollectionItemsAndUI(const std::string& currentCityName) {
  shownCity_ = currentCityName;
  if (_roomNameTxt) _roomNameTxt->text = currentCityName;
  std::string folder = "VoyaraCollections/" + currentCityName + "/";
  std::string letters = GetCollectionData(currentCityName);
  engine::Debug::Log("From CollectionSelector currentCityName: " + currentCityName + "_" + letters);
  if (_collCounterTxt)
    _collCounterTxt->text =
        std::to_string(CountCollected(letters)) + "/" + std::to_string(totalCollectionsPerRoom);
  // The middle cell's letter is added only after the counter is written, so it shows without
  // raising the count: "ac" draws a, c and m.
  std::string shown = letters + "m";
  // Read again from the new board, so that a fill does not depend on Start having run.
  if (!_collectionItems.empty() && _collectionItems.front())
    _defaultCollSprite = _collectionItems.front()->TemplatePicture();
  for (CollectionItem* cell : _collectionItems) {
    const std::string& name = cell->gameObject->name;
    const engine::Sprite* picture = _defaultCollSprite;
    if (shown.find(name) != std::string::npos) {
      // A picture that is missing shows the placeholder rather than a hole in the board.
      if (const engine::Sprite* item = engine::Resources::LoadSprite(folder + name)) picture = item;
    }
    cell->SetItem(picture);
  }
}

void CollectionSelector::LoadNextCityCollection() {
  if (_roomCount <= 0) return;  // opened by name: there is no list to page through
  // With three cities, index 1 moves to 2 and redraws; at 2 the index stays there, with no wrap to
  // the first city and no redraw.
  if (_curRoomID + 1 < _roomCount) {
    ++_curRoomID;
    SetCollectionItemsAndUI(_curRoomID);
  } else {
    _curRoomID = _roomCount - 1;
  }
}

void CollectionSelector::LoadPreviousCityCollection() {
  if (_roomCount <= 0) return;
  if (_curRoomID - 1 >= 0) {
    --_curRoomID;
    SetCollectionItemsAndUI(_curRoomID);
  } else {
    _curRoomID = 0;
  }
}

void CollectionSelector::Play() {
  if (specialRoomCtrl) specialRoomCtrl->PlayFromCollection(_curRoomID);
}

// Paging moves _curRoomID, so the city reached is handed back as the selection. Without a list the
// index does not describe the city shown, and the selection is left alone.
void CollectionSelector::CloseAndUpdateRoomSelection() {
  gameObject->SetActive(false);
  if (specialRoomCtrl && _roomCount > 0) specialRoomCtrl->UpdateSelection(_curRoomID);
}

std::string CollectionSelector::GetCollectionData(const std::string& roomName) {
  if (!CollectionManager::Instance) {
    engine::Debug::LogWarning("CollectionSelector: no collections service; " + roomName + " shows empty");
    return "";
  }
  return CollectionManager::Instance->GetCollection(roomName);
}

// Gives nullptr when the board has no such cell, for example before it is built, so the result
// needs a check.
CollectionItem* CollectionSelector::Cell(char name) const {
  for (CollectionItem* cell : _collectionItems)
    if (cell->gameObject->name.size() == 1 && cell->gameObject->name[0] == name) return cell;
  return nullptr;
}

}  // namespace game
