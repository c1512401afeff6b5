/*
 * Decides whether the results screen offers the rating panel and carries out the panel's buttons.
 * Start launches a connectivity check; when it answers online, the player's level is weighed
 * against two flags kept in Prefs. The tried flag is set when the store is opened, the
 * already-rated flag when the player says so. The closing buttons end in CloseAndGo, which loads
 * the card selection scene, while the review update leaves the panel open and grants its reward
 * after a short delay.
 */
#include "game/social/RateUs.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "game/player/MasterDataSaver.h"
#include "game/round/PowerupBar.h"
#include "game/session/BuildSettings.h"
#include "game/session/GameState.h"
#include "game/social/InternetCheck.h"
#include "game/social/WebServiceApi.h"

namespace game {

using MDS = MasterDataSaver;

bool RateUs::isShowing = false;

void RateUs::ResetStatics() { isShowing = false; }

WebServiceApi& RateUs::WebService() {
  // The session's service; a screen tested without a session uses its own, which behaves the same.
  static WebServiceApi fallback;
  return GameState::instance ? GameState::instance->webService : fallback;
}

// Up to level 15 the multiples of 4 qualify (4, 8, 12). From 16 to 30 multiples of 3 or 4 do: 16,
// 18, 20, 21, 24, 27, 28 and 30. Above 30 every level does.
bool RateUs::LevelQualifies(int level) {
  if (level > 30) return true;
  if (level >= 16 && level <= 30 && level % 3 == 0) return true;
  return level % 4 == 0;
}

std::string RateUs::MyEscapeURL(const std::string& url) { return WebServiceApi::MyEscapeURL(url); }

int RateUs::ReadFlag(const char* key) {
  if (!engine::Prefs::HasKey(key)) engine::Prefs::SetInt(key, 0);
  return engine::Prefs::GetInt(key, 0);
}

void RateUs::Start() {
  // The flag is static, so an earlier screen's offer would otherwise stand until the check
  // answers.
  isShowing = false;
  StartCoroutine(InternetCheck::CheckInternetConnection([this](bool ok) { OnConnectivityChecked(ok); }));
}

void RateUs::OnConnectivityChecked(bool isConnected) {
  isConnectedToInternet = isConnected;
  if (!isConnected) return;
  const int level = MDS::level;
  if (ReadFlag(kAlreadyRatedKey) != 1) {
    if (LevelQualifies(level)) {
      isShowing = true;
      // Tried becomes 1 in OpenStore, so this button is switched on here only for a player who has
      // already been sent to the store.
      if (ReadFlag(kTriedKey) == 1 && AlreadyRatedBtn) AlreadyRatedBtn->SetActive(true);
    }
  } else if (level % 50 == 0 && level >= 26) {
    // Reached at levels 50, 100, 150 and so on; the lower bound of 26 shuts out level 0, which 50
    // also divides.
    isShowing = true;
    if (rvwUpBtn) rvwUpBtn->interactable = true;
    if (emailPromptPanel) emailPromptPanel->SetActive(true);
  }
}

void RateUs::CloseAndGo() {
  isShowing = false;
  if (rateUsPanel) rateUsPanel->SetActive(false);
  engine::SceneManager::LoadScene(GameState::instance ? GameState::instance->scenes.cardSelection
                                                      : std::string("CardSelection"));
}

void RateUs::OpenStore() {
  if (!isConnectedToInternet) return;
  // Saved before the store opens, because opening it can take the player out of the game.
  engine::Prefs::SetInt(kTriedKey, 1);
  engine::Prefs::Save();
  WebService().OpenAppstore();
}

void RateUs::RateNow() {
  CloseAndGo();
  OpenStore();
}

void RateUs::NotNow() { CloseAndGo(); }
void RateUs::ClaimRewards() { CloseAndGo(); }

void RateUs::RatedAlready() {
  // Offline the claim is not recorded, so the panel can be offered again later.
  if (isConnectedToInternet) {
    engine::Prefs::SetInt(kAlreadyRatedKey, 1);
    engine::Prefs::Save();
  }
  CloseAndGo();
}

void RateUs::UpdateReview() {
  // One reward per panel: the button turns off on the first press.
  if (isRatingUpdated) return;
  // This flag blocks a second reward even where rvwUpBtn is not set.
  isRatingUpdated = true;
  if (rvwUpBtn) rvwUpBtn->interactable = false;
  OpenStore();
  Invoke(&RateUs::GiveRvwUpRewards, 0.52);
}

void RateUs::GiveRvwUpRewards() {
  if (rewardPanel) rewardPanel->SetActive(true);
  MDS::nGems += 100;
  PowerupBar::AddAPowerupByPurchasing(10);
  // Saved when granted: the player may close the game on the reward panel, before any later save.
  MDS::saveDataToPlayerPref(true);
}

void RateUs::SendEmail() {
  WebService().Email(BuildSettings::Current().supportEmail, "Yondel Bingo Player ID: " + MDS::BackendId,
                     "I am at Level: " + std::to_string(MDS::level));
  CloseAndGo();
}

void RateUs::ResetRateValues() {
  // The ninth call does the reset: calls 1 to 8 only raise xyz, the ninth makes it 9, and counting
  // starts again from 0.
  if (++xyz > 8) {
    xyz = 0;
    engine::Prefs::SetInt(kTriedKey, 0);
    engine::Prefs::SetInt(kAlreadyRatedKey, 0);
    engine::Prefs::Save();
    engine::Debug::Log("Rate reset done.");
  }
}

}  // namespace game
