#pragma once

#include <string>

namespace game {

// One city's collection: the letters collected there, in the order they were first collected.
class RoomCollection {
 public:
  // The 24 collectable letters: a to y without m (the middle cell is never dealt).
  static constexpr const char* kAlphabet = "abcdefghijklnopqrstuvwxy";

  std::string name;
  std::string collectionsAsStr;

  RoomCollection() = default;
  // Takes the letters as they are, repeats included.
  RoomCollection(std::string roomName, std::string letters);

  // Appends each letter of newColls, in order, that is not held yet.
  void AddCollection(const std::string& newColls);
  // The collectable letters still missing, in alphabetical order.
  std::string Get2havCollItem() const;

  bool operator==(const RoomCollection&) const = default;
};

}  // namespace game
