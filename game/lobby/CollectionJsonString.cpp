#include "game/lobby/CollectionJsonString.h"

#include "engine/core/Debug.h"
#include "engine/io/Json.h"

namespace game {

// A city record may lack a key (it then keeps its default); one of the wrong kind, or an entry
// that is not an object at all, makes at()/get_to throw, and the whole text is refused.
inline void to_json(nlohmann::ordered_json& j, const RoomCollection& r) {
  j = nlohmann::ordered_json{{"name", r.name}, {"collectionsAsStr", r.collectionsAsStr}};
}
inline void from_json(const nlohmann::ordered_json& j, RoomCollection& r) {
  RoomCollection read;
  if (!j.is_object() || j.contains("name")) j.at("name").get_to(read.name);
  if (j.contains("collectionsAsStr")) j.at("collectionsAsStr").get_to(read.collectionsAsStr);
  r = std::move(read);
}
ENGINE_JSON_RECORD(Collections, roomCollections)

namespace {

void WarnWhenSanitized(Collections& collections) {
  if (const int fixes = collections.Sanitize(); fixes > 0)
    engine::Debug::LogWarning("Collections: the JSON text needed " + std::to_string(fixes) + " fixes");
}

}  // namespace

CollectionJsonString::CollectionJsonString(const Collections& collections)
    : collectionsAsString(ToJsonString(collections)) {}

Collections CollectionJsonString::GetCollections() const {
  return GetCollectionsFromString(collectionsAsString);
}

Collections CollectionJsonString::GetCollectionsFromString(const std::string& json) {
  Collections parsed;
  if (!engine::OverwriteFromJson(json, parsed)) return Collections{};
  WarnWhenSanitized(parsed);
  return parsed;
}

bool CollectionJsonString::OverwriteCollectionsFromString(const std::string& json, Collections& collections) {
  Collections updated = collections;
  if (!engine::OverwriteFromJson(json, updated)) return false;
  WarnWhenSanitized(updated);
  collections = std::move(updated);
  return true;
}

std::string CollectionJsonString::ToJsonString(const Collections& collections) {
  return engine::ToJson(collections);
}

}  // namespace game
