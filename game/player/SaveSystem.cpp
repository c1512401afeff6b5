#include "game/player/SaveSystem.h"

#include "engine/core/Debug.h"
#include "engine/io/DataFolder.h"
#include "engine/io/Prefs.h"
#include "engine/io/RecordFile.h"
#include "game/player/Player.h"
#include "game/player/PlayerData.h"

namespace game {

std::string SaveSystem::path;

namespace {

constexpr const char* kPrefsKey = "playerdatajsonstring";

std::optional<PlayerData> FromPrefsCopy(const std::string& error) {
  if (engine::Prefs::HasKey(kPrefsKey)) {
    if (auto copy = PlayerData::FromJsonString(engine::Prefs::GetString(kPrefsKey))) {
      engine::Debug::Log("PlayerData retrived from playerPref because of LocalFileReadError: " + error);
      return copy;
    }
    engine::Debug::LogWarning("SaveSystem: the preferences copy of the player record is unreadable too");
  }
  engine::Debug::Log("No playerPref PlayerData;  Failed to  retrived, LocalFileReadError: " + error);
  return std::nullopt;
}

}  // namespace

void SaveSystem::SetDataFolder(const std::string& folder) { path = folder + "/ybplayer.dat"; }

const std::string& SaveSystem::SavePath() {
  if (path.empty()) SetDataFolder(engine::DataFolder::Default());
  return path;
}

void SaveSystem::SavePlayer(const Player& player) {
  const std::string json = PlayerData(player).ToJsonString();
  if (!engine::RecordFile::Write(SavePath(), kRecordType, kRecordVersion, json))
    engine::Debug::LogError("SaveSystem: could not write the save file " + SavePath());
  // Written even when the file failed: it is what a later load falls back on.
  engine::Prefs::SetString(kPrefsKey, json);
  engine::Prefs::Save();
}

std::optional<PlayerData> SaveSystem::LoadPlayer() {
  const auto read = engine::RecordFile::Read(SavePath(), kRecordType, kRecordVersion);
  if (read.missing) {
    engine::Debug::Log("Save file not found, returning null");
    return std::nullopt;
  }
  // A record of another type is taken as damaged too: one flipped bit in the type field reads
  // the same, and the preferences copy is what the player had.
  if (!read.ok) return FromPrefsCopy(read.error);
  std::optional<PlayerData> data;
  if (PlayerData::IsCompleteRecord(read.payload)) data = PlayerData::FromJsonString(read.payload);
  if (!data) return FromPrefsCopy("the save file's record cannot be decoded: " + SavePath());
  return data;
}

void SaveSystem::ResetStatics() { path.clear(); }

}  // namespace game
