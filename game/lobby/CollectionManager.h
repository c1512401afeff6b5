#pragma once

#include <string>

#include "engine/core/Component.h"
#include "game/lobby/Collections.h"

namespace game {

// The collections service: holds every city's collection for the whole session, deals a
// city-tour round's items and accepts the ones collected. One instance lives as long as the
// session; a second copy met in a later scene destroys itself.
class CollectionManager : public engine::Component {
 public:
  static CollectionManager* Instance;

  // The letters dealt for the current round; "" between rounds.
  std::string ItemsToCollect;
  Collections _collections;

  void ResetRoundCollection();
  // Makes sure the current city has a record.
  void CheckCurrentRoom();
  // Deals up to CalculateItemsToCollect missing letters of the current city, appended to
  // ItemsToCollect.
  void AssignItemsToCollect(int noCardSelected, int betPerCard);
  int CalculateItemsToCollect(int noCardSelected, int betPerCard);
  // Accepts the round's letters only when every one of them was dealt this round.
  void AddCollection(const std::string& roomName, const std::string& newItems);
  std::string GetCollection(const std::string& roomName);

  std::string GetCollectionsAsRawString() const;
  void LoadCollectionsFromRawString(const std::string& s);
  // The player record's collections slot always carries this placeholder; the collections
  // themselves are kept under their own keys.
  std::string GetCollectionsAsJsonString() const;
  // Reads the JSON form from an old player record; texts shorter than 3 characters (the
  // placeholder, an empty record) are not collections and change nothing.
  void LoadCollections(const std::string& collectionsString);

  void Awake() override;
  void OnDestroy() override;

  static void ResetStatics();
};

}  // namespace game
