#include "game/lobby/RoomSceneController.h"

#include "cloud/core/ItemInstance.h"
#include "cloud/core/StatisticValue.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/backend/BackendServiceApi.h"
#include "game/lobby/PulseAnimation.h"
#include "game/lobby/SpecialRoomController.h"
#include "game/player/MasterDataSaver.h"
#include "game/round/PowerupBar.h"
#include "game/session/GameState.h"
#include "game/ui/ShowMessegePanel.h"

namespace game {

void RoomSceneController::Start() {
  if (GameState::instance && GameState::instance->isBuildForAmazonStore) {
    if (shareImageAnim) shareImageAnim->SetEnabled(true);
    if (shareBtn)
      if (auto* label = shareBtn->gameObject->Find("Label"))
        if (auto* text = label->GetComponent<engine::Text>()) text->text = "Rewards";
    Invoke(&RoomSceneController::CheckRefReward, 5);
    Invoke(&RoomSceneController::CheckRatingReward, 3);
  }
  if (GameState::RoomType == RoomTypes::None) {
    engine::Debug::Log("Loading Theme Rooms");
  } else if (spRoomCtrl) {
    // Back from a city-tour round: the tour opens again on the city just played.
    spRoomCtrl->LoadVoyara();
  }
}

void RoomSceneController::SetTheme(int id) {
  if (!GameState::instance) {
    engine::Debug::LogError("RoomSceneController: no session, the theme room cannot start");
    return;
  }
  GameState::themeID = id;
  if (id >= 0 && id < static_cast<int>(BGs.size())) GameState::currentThemeBG = BGs[id];
  GameState::RoomType = RoomTypes::None;
  SpecialRoomController::selectedRoomID = 0;
  engine::SceneManager::LoadScene(GameState::instance->scenes.cardSelection);
}

// --- rating reward

void RoomSceneController::CheckRatingReward() {
  // Without a logged-in facade nothing happens; an answer after the lobby has gone is dropped.
  auto* backend = BackendServiceApi::Instance;
  if (!backend || !MasterDataSaver::isBackendLoggedIn) {
    engine::Debug::Log("ratingBonus check skipped: not logged in");
    return;
  }
  engine::ObjectRef self(gameObject);
  backend->FindItemInstanceInInventory(
      "ratingBonus", [this, self](bool found, const std::optional<cloud::ItemInstance>& item) {
        if (!self) return;
        OnRatingBonusInventory(found && item.has_value(), item ? item->itemId : "",
                               item ? item->itemInstanceId : "");
      });
}

void RoomSceneController::OnRatingBonusInventory(bool found, const std::string& itemId,
                                                 const std::string& itemInstanceId) {
  if (!found) {
    engine::Debug::Log("ratingBonus not Found.");
    return;
  }
  engine::Debug::Log("Found Inventory Item, ItemID: " + itemId + ",  ItemInstanceId: " + itemInstanceId);
  ratingItemInstanceId_ = itemInstanceId;
  // One grant at a time: a second answer while the first waits for the panel would pay twice.
  if (ratingPending_) return;
  ratingPending_ = true;
  StartCoroutine(GrantRatingReward(0.01f));
}

engine::Task RoomSceneController::GrantRatingReward(float wait) {
  for (;;) {
    co_await engine::WaitForSeconds(wait);
    // The panel refuses while another message shows; ask again each second until it is free.
    if (!showMessegePanel || showMessegePanel->ShowReward(kRatingTitle, kRatingMessage)) break;
    wait = 1;
  }
  GiveRatingReward();
}

void RoomSceneController::GiveRatingReward() {
  MasterDataSaver::nGems += 100;
  PowerupBar::AddAPowerupByPurchasing(10);
  MasterDataSaver::saveDataToPlayerPref(true);
  if (BackendServiceApi::Instance && !ratingItemInstanceId_.empty())
    BackendServiceApi::Instance->ConsumeItemInInventory(ratingItemInstanceId_);
  ratingPending_ = false;
}

// --- referral reward

void RoomSceneController::CheckRefReward() {
  // The cached statistics only: when none are cached, nothing happens.
  auto* backend = BackendServiceApi::Instance;
  if (!backend || !backend->playerStatResult()) {
    engine::Debug::Log("Referrals check skipped: no statistics cached");
    return;
  }
  for (const cloud::StatisticValue& stat : *backend->playerStatResult())
    if (stat.name == "Referrals") {
      OnReferralsStatistic(stat.value);
      return;
    }
}

void RoomSceneController::OnReferralsStatistic(int referrals) {
  if (!GameState::instance) return;
  Player& player = GameState::instance->player;
  // One reward per visit, however many are owed.
  if (referrals <= player.referralRewardClaimed) return;
  if (shareBtn) shareBtn->Press();
  if (refRewardPanel) refRewardPanel->SetActive(true);
  player.referralRewardClaimed += 1;
  // One save for the record and the gems: a kill cannot pay one without the other.
  GameState::instance->WritePlayer();
  MasterDataSaver::nGems += 20;
  MasterDataSaver::saveDataToPlayerPref(true);
}

}  // namespace game
