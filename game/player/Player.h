#pragma once

#include <optional>
#include <string>

namespace game {

class PlayerData;

// The player record the session owns: level and experience inside the level, the Apple sign-in
// name and token, referral rewards paid, the cloud account id and the collections slot.
class Player {
 public:
  int level = 1;
  int xp = 0;
  std::string appleUserName;
  int referralRewardClaimed = 0;
  std::string backendID;
  // Held in memory only, for the cloud login that follows an Apple sign-in. Never logged.
  std::string appleToken;
  std::string collectionsStr;

  // The JSON form of a PlayerData copy, appleToken empty; the cloud's "aPlayerData".
  std::string GetPlayerDataAsJsonString() const;
  // Copies the seven fields; an absent record changes nothing.
  void SetPlayer(const std::optional<PlayerData>& playerData);
  // Level and account id from the player values, half the level's need as experience.
  void SetToMasterData();
  // Back to a new player; the Apple name and token stay.
  void SetToDefaultValue();
};

}  // namespace game
