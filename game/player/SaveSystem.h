#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace game {

class Player;
class PlayerData;

// The save file "ybplayer.dat" in the data folder, holding one PlayerData record, and its copy
// in the preferences store ("playerdatajsonstring") that stands in when the file is damaged.
class SaveSystem {
 public:
  // The save file's full path; empty until SetDataFolder, then computed once.
  static std::string path;
  static constexpr uint32_t kRecordType = 0x52594C50;  // "PLYR"
  static constexpr uint32_t kRecordVersion = 1;

  // The app calls this with its data folder before the first save or load. Without it the
  // per-user default folder is used.
  static void SetDataFolder(const std::string& folder);
  static const std::string& SavePath();

  // Writes the file (atomically), then the preferences copy, and flushes the store.
  static void SavePlayer(const Player& player);
  // The stored record. Nothing when the file is missing; the preferences copy when the file is
  // there but damaged or of another record type.
  static std::optional<PlayerData> LoadPlayer();

  static void ResetStatics();
};

}  // namespace game
