#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Sprite;
class Text;
}  // namespace engine

namespace game {

class CollectionItem;
class SpecialRoomController;

// The collection screen: one city's 25-cell board ("a" to "y", the middle "m" always shown), the
// counter of items held, paging through the cities, play and close. The results screen opens it
// by city name with the round's new items flashing.
class CollectionSelector : public engine::Component {
 public:
  // Cell names; the board has totalCollectionsPerRoom + 1 of them.
  static constexpr const char* kCellNames = "abcdefghijklmnopqrstuvwxy";

  int totalCollectionsPerRoom = 24;  // at most 24: the cell names stop at y
  int _curRoomID = 0;
  std::vector<std::string> _rooms;
  int _roomCount = 0;
  std::vector<CollectionItem*> _collectionItems;
  const engine::Sprite* _defaultCollSprite = nullptr;

  // --- configured in the scene
  SpecialRoomController* specialRoomCtrl = nullptr;  // absent on the results screen
  engine::GameObject* _collectionItemParent = nullptr;
  engine::Template _collectionItem;  // makes one cell holding a CollectionItem
  engine::Text* _roomNameTxt = nullptr;
  engine::Text* _collCounterTxt = nullptr;

  // Opens on city `id` of `rooms` (the city-tour panel's collection button).
  void SetCollection(int id, const std::vector<std::string>& rooms);
  // Opens on a city by name with the cells of `newcollectedItems` flashing (the results screen).
  void SetCollection(const std::string& roomName, const std::string& newcollectedItems);
  void SetCollectionItemsAndUI(int roomId);
  void SetCollectionItemsAndUI(const std::string& currentCityName);
  void LoadNextCityCollection();
  void LoadPreviousCityCollection();
  void Play();
  void CloseAndUpdateRoomSelection();
  std::string GetCollectionData(const std::string& roomName);

  // The city the board shows ("" before the first fill).
  const std::string& shownCity() const { return shownCity_; }
  CollectionItem* Cell(char name) const;

  void Start() override;

 private:
  void BuildBoard();
  int CellCount() const;
  std::string shownCity_;
};

}  // namespace game
