/*
 * Keeps the letters collected in each city as a list of records and converts that list to and from
 * its stored text. Lookups go through Find, a linear search by exact name, so the records can stay
 * in the order the cities arrived. Stored text is split at commas, then at colons, and filtered to
 * item letters. Letters handed in by callers are taken unfiltered, and Sanitize is the step that
 * cleans a whole list.
 */
#include "game/lobby/Collections.h"

#include <algorithm>
#include <string_view>

#include "engine/core/Debug.h"
#include "engine/core/Random.h"

namespace game {
namespace {

// Empty pieces are kept, and even an empty text gives one piece. A trailing separator therefore
// adds an empty last piece: "London:adk," split at the comma gives "London:adk" and "".
std::vector<std::string> Split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    const auto at = text.find(separator, start);
    if (at == std::string::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, at - start));
    start = at + 1;
  }
}

// Items are the 24 letters of the collectable alphabet; anything else in a stored text, "m" (the
// board's middle, never dealt) and "z" (never an item) included, is noise or tampering.
std::string OnlyItemLetters(const std::string& letters) {
  const std::string_view items = RoomCollection::kAlphabet;
  std::string kept;
  for (char c : letters)
    if (items.find(c) != std::string_view::npos) kept.push_back(c);
  return kept;
}

}  // namespace

void Collections::SetCollectionsFromRawString(const std::string& s) {
  if (s.empty()) return;
  for (const std::string& piece : Split(s, ',')) {
    if (piece.empty()) continue;
    if (piece.find(':') == std::string::npos) {
      engine::Debug::LogWarning("Collections: skipping a piece without ':' in the stored text: " + piece);
      continue;
    }
    // The colon check above guarantees at least two parts, so parts[1] exists; it is empty for
    // "Paris:". Text after a second colon is ignored.
    const auto parts = Split(piece, ':');
    if (parts[0].empty()) continue;
    const std::string& name = parts[0];
    std::string letters = OnlyItemLetters(parts[1]);
    if (letters.size() != parts[1].size())
      engine::Debug::LogWarning("Collections: dropped characters that are not items from " + name + ": " +
                                parts[1]);
    if (RoomCollection* room = Find(name))
      room->collectionsAsStr = std::move(letters);
    else
      roomCollections.emplace_back(name, std::move(letters));
  }
}

std::string Collections::GetCollectionsAsRawString() const {
  std::string raw;
  // The last record gets its comma too. Reading the text back then produces an empty last piece,
  // which SetCollectionsFromRawString skips.
  for (const auto& room : roomCollections) raw += room.name + ":" + room.collectionsAsStr + ",";
  return raw;
}

RoomCollection* Collections::Find(const std::string& roomName) {
  for (auto& room : roomCollections)
    if (room.name == roomName) return &room;
  return nullptr;
}

const RoomCollection* Collections::Find(const std::string& roomName) const {
  for (const auto& room : roomCollections)
    if (room.name == roomName) return &room;
  return nullptr;
}

// The pointer leads into the vector, so it holds only until a record is added or the list is
// replaced.
RoomCollection* Collections::FindOrAdd(const std::string& roomName) {
  if (RoomCollection* room = Find(roomName)) return room;
  if (roomName.empty()) {
    engine::Debug::LogWarning("Collections: a city without a name cannot hold a collection");
    return nullptr;
  }
  roomCollections.emplace_back(roomName, "");
  return &roomCollections.back();
}

bool Collections::IsRoomExist(const std::string& roomName) const { return Find(roomName) != nullptr; }

void Collections::UpdateCollection(const std::string& roomName, const std::string& collItems) {
  if (RoomCollection* room = Find(roomName)) room->collectionsAsStr = collItems;
}

void Collections::AddCollection(const std::string& roomName, const std::string& collItems) {
  if (RoomCollection* room = Find(roomName)) {
    room->AddCollection(collItems);
    return;
  }
  if (roomName.empty()) {
    engine::Debug::LogWarning("Collections: a city without a name cannot hold a collection");
    return;
  }
  roomCollections.emplace_back(roomName, collItems);
}

std::string Collections::GetCollection(const std::string& roomName) {
  const RoomCollection* room = FindOrAdd(roomName);
  return room ? room->collectionsAsStr : std::string();
}

// Draws without replacement from a copy of the missing letters, so no letter is reported twice and
// the record itself stays unchanged. With two letters missing and noItems 5, both are reported.
// With noItems at zero or below, the callback still runs, with found false and no letters.
void Collections::GetPossibleCollectibleItems(
    const std::string& roomName, int noItems,
    const std::function<void(bool found, const std::string& items)>& callback) {
  const RoomCollection* room = FindOrAdd(roomName);
  std::string pool = room ? room->Get2havCollItem() : std::string();
  std::string picked;
  bool found = false;
  for (int i = 0; i < noItems; ++i) {
    if (pool.empty()) break;
    const int k = engine::Random::Range(0, static_cast<int>(pool.size()));
    picked.push_back(pool[k]);
    pool.erase(k, 1);
    found = true;
  }
  if (callback) callback(found, picked);
}

// Rebuilds the list in order. One record can count twice: after (London, "ad"), a second (London,
// "dz") loses "z" and is then folded in, giving 2 fixes and a single London with "ad".
int Collections::Sanitize() {
  std::vector<RoomCollection> kept;
  int fixes = 0;
  for (auto& room : roomCollections) {
    if (room.name.empty() || room.name.find_first_of(",:") != std::string::npos) {
      ++fixes;
      continue;
    }
    std::string letters = OnlyItemLetters(room.collectionsAsStr);
    if (letters.size() != room.collectionsAsStr.size()) ++fixes;
    auto same =
        std::find_if(kept.begin(), kept.end(), [&](const RoomCollection& r) { return r.name == room.name; });
    if (same == kept.end()) {
      kept.emplace_back(std::move(room.name), std::move(letters));
    } else {
      same->AddCollection(letters);
      ++fixes;
    }
  }
  roomCollections = std::move(kept);
  return fixes;
}

}  // namespace game
