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
  // Writes the file and puts the copy into the preferences without flushing them: the caller's
  // next preferences save commits the record together with whatever else it writes, so a round's
  // values and its record land in one atomic write.
  static void WritePlayer(const Player& player);
  // Only the preferences copy, unflushed: every save of the player's values carries the record
  // as it is in memory, so the store never holds values of one moment beside a record of another.
  // The file catches up at the next WritePlayer, or from the copy on the next load.
  static void SetPrefsCopy(const Player& player);
  // The stored record. Nothing when the file is missing; the preferences copy when the file is
  // there but damaged or of another record type, and also when the file holds a record other than
  // the copy: the copy was committed with the player's values, so a file that disagrees was
  // written ahead of a preferences save that never landed. The file is then written again from
  // the copy, so that both agree.
  static std::optional<PlayerData> LoadPlayer();

  static void ResetStatics();
};

}  // namespace game
