/*
 * Moves the session's player record to and from its other forms. PlayerData carries it to and from
 * JSON, while MasterDataSaver supplies the level and account id when the record has to be rebuilt.
 */
#include "game/player/Player.h"

#include "engine/core/Debug.h"
#include "game/player/MasterDataSaver.h"
#include "game/player/PlayerData.h"
#include "game/results/Summary.h"

namespace game {

std::string Player::GetPlayerDataAsJsonString() const { return PlayerData(*this).ToJsonString(); }

void Player::SetPlayer(const std::optional<PlayerData>& playerData) {
  if (!playerData) {
    engine::Debug::Log("---------SetPlayer  >>  PlayerData == null------------");
    return;
  }
  // The level is corrected after copying, so a record with level 0, which is also PlayerData's
  // default, becomes level 1.
  level = playerData->level;
  if (level < 1) {
    engine::Debug::LogWarning("Player: record level " + std::to_string(level) + " is below 1; taken as 1");
    level = 1;
  }
  xp = playerData->xp;
  appleUserName = playerData->appleUserName;
  backendID = playerData->backendID;
  appleToken = playerData->appleToken;
  referralRewardClaimed = playerData->nRefClaimed;
  collectionsStr = playerData->collectionsStr;
}

void Player::SetToMasterData() {
  engine::Debug::Log("------------PlayerData setting to Master Data.------------");
  // The level is copied first because the experience is worked out from it: if the next level
  // needs 500, xp becomes 250. A level of 0 or less gives 0.
  level = MasterDataSaver::level;
  // A record rebuilt from the player values starts half-way through its level.
  xp = level > 0 ? Summary::CalculateXpsForNextLevel(level) / 2 : 0;
  backendID = MasterDataSaver::BackendId;
  engine::Debug::Log("PlayerData set to Master Data:(level,xp): " + std::to_string(level) + ", " +
                     std::to_string(xp));
}

void Player::SetToDefaultValue() {
  engine::Debug::Log("------------PlayerData setting to default value.------------");
  level = 1;
  xp = 0;
  backendID = "";
  referralRewardClaimed = 0;
  collectionsStr = "";
}

}  // namespace game
