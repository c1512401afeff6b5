/*
 * Converts the player record to and from JSON and keeps the sign-in token out of both directions.
 * Reads work on a separate record that is handed over only when parsing succeeds.
 */
#include "game/player/PlayerData.h"

#include "engine/io/Json.h"
#include "game/player/Player.h"

namespace game {

// These names are the JSON keys, so renaming a field also changes what existing saved records are
// matched against.
ENGINE_JSON_RECORD(PlayerData, level, xp, appleUserName, backendID, appleToken, nRefClaimed, collectionsStr)

PlayerData::PlayerData(const Player& player)
    : level(player.level),
      xp(player.xp),
      appleUserName(player.appleUserName),
      backendID(player.backendID),
      appleToken(player.appleToken),
      nRefClaimed(player.referralRewardClaimed),
      collectionsStr(player.collectionsStr) {}

std::string PlayerData::ToJsonString() const {
  // The token is cleared on a copy, so the record in memory can still use it.
  PlayerData stored = *this;
  stored.appleToken.clear();
  return engine::ToJson(stored);
}

std::optional<PlayerData> PlayerData::FromJsonString(const std::string& json) {
  PlayerData read;
  if (!engine::OverwriteFromJson(json, read)) return std::nullopt;
  read.appleToken.clear();
  return read;
}

bool PlayerData::OverwriteFromJsonString(const std::string& json) {
  PlayerData updated = *this;
  if (!engine::OverwriteFromJson(json, updated)) return false;
  updated.appleToken = appleToken;
  *this = std::move(updated);
  return true;
}

bool PlayerData::IsCompleteRecord(const std::string& json) {
  // The last argument turns parse exceptions off; a bad text yields a discarded value instead.
  const auto j = nlohmann::ordered_json::parse(json, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  // A number such as 3.0 is refused, because it is not stored as an integer.
  for (const char* key : {"level", "xp", "nRefClaimed"})
    if (!j.contains(key) || !j[key].is_number_integer()) return false;
  for (const char* key : {"appleUserName", "backendID", "appleToken", "collectionsStr"})
    if (!j.contains(key) || !j[key].is_string()) return false;
  return true;
}

}  // namespace game
