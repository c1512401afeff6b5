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

// The file is written just before the preferences save that commits its copy; a kill between
// the two leaves the file a step ahead of the player's values. The copy is what was saved with
// them, so it wins and the file is brought back in line.
PlayerData ReconciledWithCopy(const PlayerData& fromFile, const std::string& fileText) {
  if (!engine::Prefs::HasKey(kPrefsKey)) return fromFile;
  const std::string copyText = engine::Prefs::GetString(kPrefsKey);
  if (copyText == fileText) return fromFile;
  const auto copy = PlayerData::FromJsonString(copyText);
  if (!copy || *copy == fromFile) return fromFile;
  engine::Debug::LogWarning(
      "SaveSystem: the save file differs from the record saved with the player's values; "
      "taking the saved record (level " +
      std::to_string(copy->level) + ", file level " + std::to_string(fromFile.level) + ")");
  if (!engine::RecordFile::Write(SaveSystem::SavePath(), SaveSystem::kRecordType, SaveSystem::kRecordVersion,
                                 copy->ToJsonString()))
    engine::Debug::LogError("SaveSystem: could not write the save file " + SaveSystem::SavePath());
  return *copy;
}

}  // namespace

void SaveSystem::SetDataFolder(const std::string& folder) { path = folder + "/ybplayer.dat"; }

const std::string& SaveSystem::SavePath() {
  if (path.empty()) SetDataFolder(engine::DataFolder::Default());
  return path;
}

void SaveSystem::SavePlayer(const Player& player) {
  WritePlayer(player);
  engine::Prefs::Save();
}

void SaveSystem::WritePlayer(const Player& player) {
  const std::string json = PlayerData(player).ToJsonString();
  if (!engine::RecordFile::Write(SavePath(), kRecordType, kRecordVersion, json))
    engine::Debug::LogError("SaveSystem: could not write the save file " + SavePath());
  // Set even when the file failed: it is what a later load falls back on.
  engine::Prefs::SetString(kPrefsKey, json);
}

void SaveSystem::SetPrefsCopy(const Player& player) {
  engine::Prefs::SetString(kPrefsKey, PlayerData(player).ToJsonString());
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
  return ReconciledWithCopy(*data, read.payload);
}

void SaveSystem::ResetStatics() { path.clear(); }

}  // namespace game
