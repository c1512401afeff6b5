#pragma once

#include <string>

#include "engine/core/Component.h"

namespace game {

// Everything the player owns and every lifetime count. Screens read and change these values
// directly and call saveDataToPlayerPref afterwards; the values are read back from the
// preferences store when the one long-lived instance first starts, so the game plays offline.
class MasterDataSaver : public engine::Component {
 public:
  // --- account (set at login)
  static std::string BackendId;
  static std::string playerDisplayName;  // not stored locally
  static bool isBackendLoggedIn;         // not stored

  // --- progress and lifetime counts
  static int level;
  static int cardBingoed;
  static int daubs;
  static int cardsPlayed;
  static int boostsUsed;
  static int nXps;

  // --- currencies
  static int nGems;
  static int nCoins;
  static int nBingoTickets;
  static int nKeys;

  // --- power-up stock; nPowerUps = singleDaub + doubleDaub + instantBingo + gemBoost + treasureChest
  static int nPowerUps;
  static int singleDaub;
  static int doubleDaub;
  static int instantBingo;
  static int gemBoost;
  static int coinBoost;  // not counted in nPowerUps
  static int doubleXp;   // stored only
  static int treasureChest;

  // --- date-time texts and the purchase record
  static std::string bonusConsumeDateTimeAsStr;
  static std::string specialDayOfferConsumeAsStr;
  static std::string bosta;  // stored under "kenaKata"

  static MasterDataSaver* instance;
  static int noOfDataSetUploaded;  // not stored

  // Writes every stored value and flushes the store; with uploadToBackend the values go to the
  // cloud as well.
  static void saveDataToPlayerPref(bool uploadToBackend);
  static void loadDataFromPlayerPref();
  static void resetAllDataToDefaultValue();
  static void EnsurePropervalue();
  static void DeleteProfile();

  // Compact forms for the cloud: six decimal values joined with "-".
  static std::string GetXpsAsString();
  static void SetXpsFromString(const std::string& xpsAsString);
  static std::string GetBoostsAsString();
  static void SetBoostsFromString(const std::string& xpsAsString);

  // The cloud half, handed to BackendSync: the values and the collections go to the game cloud,
  // and after a round the opponents' statistics function is started. A failure is logged and the
  // game carries on with the local values.
  static void SaveUserDataToBackend();
  static void SaveCollectionToBackend();
  static void UpdatePlayerStatOnServer();

  static void ResetStatics();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;
};

}  // namespace game
