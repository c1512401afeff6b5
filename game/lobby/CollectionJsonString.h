#pragma once

#include <string>

#include "game/lobby/Collections.h"

namespace game {

// The JSON form of the collections: {"roomCollections":[{"name":..,"collectionsAsStr":..},..]}.
class CollectionJsonString {
 public:
  std::string collectionsAsString;

  CollectionJsonString() = default;
  explicit CollectionJsonString(const Collections& collections);

  Collections GetCollections() const;
  // A text that is not the JSON form (or gives a field the wrong type) reads as no collections,
  // with a warning.
  static Collections GetCollectionsFromString(const std::string& json);
  // Overwrites only the keys the text carries (a present "roomCollections" replaces the whole
  // list). On a bad text logs, leaves `collections` as it was and returns false.
  static bool OverwriteCollectionsFromString(const std::string& json, Collections& collections);
  static std::string ToJsonString(const Collections& collections);
};

}  // namespace game
