/*
 * Keeps one session-wide store of collections and passes a round's letters through it.
 * AssignItemsToCollect deals missing letters of the current city into ItemsToCollect,
 * AddCollection checks the collected letters against that string before storing them, and
 * ResetRoundCollection empties it. Dealing appends, so a reset has to come between rounds or the
 * old letters would still be accepted.
 */
#include "game/lobby/CollectionManager.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "game/lobby/CollectionJsonString.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/round/EconomyController.h"

namespace game {

CollectionManager* CollectionManager::Instance = nullptr;

void CollectionManager::Awake() {
  if (Instance && Instance != this) {
    engine::Destroy(gameObject);
    return;
  }
  Instance = this;
  engine::DontDestroyOnLoad(gameObject);
}

// A duplicate destroyed by Awake also ends up here; the check keeps it from clearing the pointer
// to the surviving instance.
void CollectionManager::OnDestroy() {
  if (Instance == this) Instance = nullptr;
}

void CollectionManager::ResetRoundCollection() { ItemsToCollect = ""; }

void CollectionManager::CheckCurrentRoom() {
  _collections.AddCollection(SpecialRoomController::GetCurrentRoom(), "");
}

int CollectionManager::CalculateItemsToCollect(int noCardSelected, int betPerCard) {
  return EconomyController::CalculateNumberOfCollectableItems(noCardSelected, betPerCard);
}

void CollectionManager::AssignItemsToCollect(int noCardSelected, int betPerCard) {
  const std::string city = SpecialRoomController::GetCurrentRoom();
  const int n = CalculateItemsToCollect(noCardSelected, betPerCard);
  _collections.GetPossibleCollectibleItems(city, n, [this](bool found, const std::string& picked) {
    engine::Debug::Log("--------possible to collect items: " + picked);
    if (found) ItemsToCollect += picked;
  });
}

// With "bdf" dealt, "bd" is stored while "bx" stores nothing, not even the b. Empty newItems pass
// the loop and reach the store, as in CheckCurrentRoom.
void CollectionManager::AddCollection(const std::string& roomName, const std::string& newItems) {
  for (char c : newItems)
    if (ItemsToCollect.find(c) == std::string::npos) return;  // all or nothing
  _collections.AddCollection(roomName, newItems);
}

std::string CollectionManager::GetCollection(const std::string& roomName) {
  return _collections.GetCollection(roomName);
}

std::string CollectionManager::GetCollectionsAsRawString() const {
  return _collections.GetCollectionsAsRawString();
}

void CollectionManager::LoadCollectionsFromRawString(const std::string& s) {
  if (s.empty()) return;
  _collections.SetCollectionsFromRawString(s);
}

// Two characters long, so LoadCollections ignores it when the record is read back.
std::string CollectionManager::GetCollectionsAsJsonString() const { return "oc"; }

void CollectionManager::LoadCollections(const std::string& collectionsString) {
  if (collectionsString.size() < 3) return;
  // With cities already held, a bad text leaves them untouched; on the first load it gives an
  // empty list.
  if (!_collections.roomCollections.empty()) {
    engine::Debug::Log("GS.Player.coll Str exist " + std::to_string(_collections.roomCollections.size()) +
                       "  >> FromJsonOverwriting coll...");
    CollectionJsonString::OverwriteCollectionsFromString(collectionsString, _collections);
    return;
  }
  engine::Debug::Log("GS.Player.coll Str == NULL  >> Loading coll...");
  _collections = CollectionJsonString::GetCollectionsFromString(collectionsString);
}

void CollectionManager::ResetStatics() { Instance = nullptr; }

}  // namespace game
