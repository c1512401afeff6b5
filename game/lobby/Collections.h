#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/lobby/RoomCollection.h"

namespace game {

// Every city's collection, in the order the cities were first met; at most one record per city.
//
// The raw string is the stored form: "name:letters," for each record in order, so
// (London, adk) and (Paris, none) give "London:adk,Paris:".
class Collections {
 public:
  std::vector<RoomCollection> roomCollections;

  // Reads a raw string: each city it names gets exactly the letters it gives (replaced, not
  // merged); cities it does not name keep theirs. Pieces without a name or without ":" are
  // skipped, and characters that cannot be items are dropped, both with a warning.
  void SetCollectionsFromRawString(const std::string& s);
  std::string GetCollectionsAsRawString() const;

  bool IsRoomExist(const std::string& roomName) const;
  // Replaces the letters of an existing record; a city without a record is left alone.
  void UpdateCollection(const std::string& roomName, const std::string& collItems);
  // Merges new letters into the city's record, or adds the record with the letters as given.
  void AddCollection(const std::string& roomName, const std::string& collItems);
  // The city's letters; a city met for the first time gets an empty record.
  std::string GetCollection(const std::string& roomName);
  // Draws up to noItems of the city's missing letters in random order and reports them;
  // found is false when nothing could be drawn.
  void GetPossibleCollectibleItems(const std::string& roomName, int noItems,
                                   const std::function<void(bool found, const std::string& items)>& callback);

  // The city's record, or nullptr.
  RoomCollection* Find(const std::string& roomName);
  const RoomCollection* Find(const std::string& roomName) const;
  // The city's record, created empty when missing. nullptr only for an empty name, which can
  // never be stored (the raw string could not carry it).
  RoomCollection* FindOrAdd(const std::string& roomName);

  // Makes a record read from outside safe to keep and to write as a raw string: drops records
  // whose name is empty or holds "," or ":", drops characters that cannot be items, and folds a
  // repeated city into its first record. Returns how many things it had to fix.
  int Sanitize();

  bool operator==(const Collections&) const = default;
};

}  // namespace game
