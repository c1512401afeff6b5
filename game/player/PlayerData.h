#pragma once

#include <optional>
#include <string>

namespace game {

class Player;

// The stored copy of the player record: what goes into the save file, the preferences copy and
// the cloud. Its JSON form is one compact object with the fields as keys, in this order.
class PlayerData {
 public:
  int level = 0;
  int xp = 0;
  std::string appleUserName;
  std::string backendID;
  std::string appleToken;
  int nRefClaimed = 0;
  std::string collectionsStr;

  PlayerData() = default;
  explicit PlayerData(const Player& player);

  // The JSON form of this record with appleToken written empty: a sign-in secret never reaches
  // a file, the preferences store or the cloud.
  std::string ToJsonString() const;
  // A record from a JSON text; keys the text lacks stay 0 or empty. Nothing (logged) for a text
  // that is not a JSON object or gives a field the wrong kind. A stored token is never taken.
  static std::optional<PlayerData> FromJsonString(const std::string& json);
  // Changes only the fields the text carries; on a bad text logs, changes nothing and returns
  // false. appleToken keeps its value: stored copies carry it empty by design.
  bool OverwriteFromJsonString(const std::string& json);
  // True when the text is a JSON object carrying every field with the right kind.
  static bool IsCompleteRecord(const std::string& json);

  bool operator==(const PlayerData&) const = default;
};

}  // namespace game
