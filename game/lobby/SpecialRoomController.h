#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace engine {
class Sprite;
}

namespace game {

class CollectionSelector;
class RoomSelector;

// The city-tour panel of the room scene: the pager of the twelve cities with their pictures, the
// play and collection buttons and the to-level-up panel. Its statics name the city being played
// for the whole game: collections, card items, scoring and results all ask GetCurrentRoom().
class SpecialRoomController : public engine::Component {
 public:
  // The twelve cities in page order. The names are shown to the player, name the asset folders
  // and key the collections.
  static std::vector<std::string> _voyaraRooms;
  // Index into _voyaraRooms of the current city.
  static int selectedRoomID;
  // Playing a city needs this level.
  static constexpr int kVoyaraUnlockLevel = 5;

  // The current city; "" (logged) when selectedRoomID has left the list, so that nothing is
  // credited to a wrong city.
  static std::string GetCurrentRoom();
  // The picture of one collection item of the current city, or nullptr when there is none.
  static const engine::Sprite* GetCollectionItemSprite(const std::string& collItem);
  static const std::vector<std::string>& GetCollectionRooms();

  // The asset path of an item picture: "VoyaraCollections/" + city + "/" + letter.
  static std::string CollectionItemPath(const std::string& city, const std::string& collItem);
  // The asset path of a city's picture: "VoyaraBG/" + city.
  static std::string BackgroundPath(const std::string& city);

  static void ResetStatics();

  // --- configured in the scene
  RoomSelector* roomSelector = nullptr;
  CollectionSelector* _collectionSelector = nullptr;
  engine::GameObject* _toLevelupPanel = nullptr;
  engine::GameObject* _spRoomSelectorParent = nullptr;  // the pager's content
  engine::Template roomSelectorItem;                    // one page, holding a RoomSelectorItem

  // The cities' pictures in city order, rebuilt each time the panel loads.
  std::vector<const engine::Sprite*> BGs;
  std::vector<std::string> _curRooms;
  std::string _resourcesBGFolderPath;

  // Shows the panel and builds its pages; it reopens on the city last played or viewed.
  void LoadVoyara();
  void PlayVoyara();
  void PlayFromCollection(int roomID);
  // Starts a city-tour round in that city, or shows the to-level-up panel below level 5.
  void PrepareAndStartPlaying(int roomId);
  void OpenCollectionPanel();
  // The collection screen closed on this city: the pager jumps there.
  void UpdateSelection(int roomID);
  // The panel's close button.
  void ClosePanel();

  // True while the pages are being rebuilt (between LoadVoyara and the pages being laid out).
  bool isBuildingPages() const { return building_; }

  void OnDisable() override;

 private:
  engine::Task BuildPages();
  static int PlayerLevel();
  engine::Coroutine buildTask_;
  bool building_ = false;
};

}  // namespace game
