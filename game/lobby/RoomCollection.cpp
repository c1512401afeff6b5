/*
 * Merges letters into one city's record without repeating any, and works out which are still
 * missing.
 */
#include "game/lobby/RoomCollection.h"

#include <utility>

namespace game {

RoomCollection::RoomCollection(std::string roomName, std::string letters)
    : name(std::move(roomName)), collectionsAsStr(std::move(letters)) {}

void RoomCollection::AddCollection(const std::string& newColls) {
  // The search includes letters just appended, so "dbb" added to "ad" gives "adb".
  for (char c : newColls)
    if (collectionsAsStr.find(c) == std::string::npos) collectionsAsStr.push_back(c);
}

std::string RoomCollection::Get2havCollItem() const {
  std::string missing = kAlphabet;
  for (char c : collectionsAsStr) {
    const auto at = missing.find(c);
    if (at != std::string::npos) missing.erase(at, 1);
  }
  return missing;
}

}  // namespace game
