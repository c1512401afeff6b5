#include "game/backend/Resultlb.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Text.h"
#include "game/backend/BackendServiceApi.h"
#include "game/player/MasterDataSaver.h"
#include "game/results/CardSceneController.h"
#include "game/round/GameController.h"
#include "game/round/PowerupBar.h"
#include "game/session/GameState.h"
#include "game/social/InternetCheck.h"

namespace game {

namespace {

constexpr const char* kStat = "BingoPoints";

std::string ActiveSceneName() {
  engine::Scene* scene = engine::SceneManager::GetActiveScene();
  return scene ? scene->name : std::string();
}

SceneNames CurrentSceneNames() {
  if (GameState::instance && !GameState::instance->scenes.loby.empty()) return GameState::instance->scenes;
  SceneNames names;
  names.SetPhoneSceneNames();
  return names;
}

void SetText(engine::Text* label, int value) {
  if (label) label->text = std::to_string(value);
}

// A stored record must be a plain count; anything else reads as never recorded.
int ReadRecord(const char* key) {
  if (!engine::Prefs::HasKey(key)) {
    engine::Prefs::SetInt(key, 0);
    return 0;
  }
  const int v = engine::Prefs::GetInt(key, 0);
  if (v < 0) {
    engine::Debug::LogWarning(std::string("Resultlb: unreadable ") + key + ", read as 0");
    return 0;
  }
  return v;
}

}  // namespace

std::optional<Resultlb::Reward> Resultlb::RewardFor(int points) {
  static const struct {
    int atLeast;
    Reward reward;
  } kTable[] = {
      {200000, {30, 30, 20}},
      {75000, {20, 20, 15}},
      {20000, {10, 10, 10}},
      {5000, {3, 2, 1}},
  };
  for (const auto& row : kTable)
    if (points >= row.atLeast) return row.reward;
  return std::nullopt;
}

void Resultlb::Start() {
  double first = 0.5;
  if (ActiveSceneName() == CurrentSceneNames().loby) {
    if (BackendServiceApi::Instance) BackendServiceApi::Instance->UpdateOnlineAndBPZeroStat();
    first = 5;
  }
  InvokeRepeating(&Resultlb::StartChecking, first, kCheckEvery);
}

void Resultlb::OnDestroy() { alive_.reset(); }

void Resultlb::StartChecking() {
  // A slow network answer must not stack a second check on the first.
  if (_checking) return;
  _checking = true;
  std::weak_ptr<bool> alive = alive_;
  StartCoroutine(InternetCheck::CheckInternetConnection([this, alive](bool isConnected) {
    if (alive.expired()) return;
    _checking = false;
    if (!isConnected) return;
    GameState::isOfflinePlaying = false;
    GetPlayerStat();
  }));
}

void Resultlb::GetPlayerStat() {
  BackendServiceApi* api = BackendServiceApi::Instance;
  if (!api) return;
  // Reads the facade's statistics as they stand, and asks it to refresh them when its limiter
  // allows, so a new day shows up on a later check.
  api->GetPlayerStatNVersion(kStat, [this](bool found, int value, int version) {
    if (!found) return;
    _curStatVersion = version;
    _currStatValue = value;
    CheckRewardTime();
  });
  api->GetPlayerStat();
}

void Resultlb::GetLocalInfo() {
  _previousStatVersion = ReadRecord(kVersionKey);
  _previousStatValue = ReadRecord(kValueKey);
}

void Resultlb::CheckRewardTime() {
  GetLocalInfo();
  if (_previousStatVersion < _curStatVersion) {
    CheckRewardPossibility(_previousStatValue);
  } else if (_currStatValue < _previousStatValue) {
    // The same reading is repaired once; the facade's copy moves on after its next refresh.
    const std::pair<int, int> reading{_curStatVersion, _currStatValue};
    if (_repairedFrom == reading) return;
    _repairedFrom = reading;
    if (BackendServiceApi* api = BackendServiceApi::Instance) {
      api->UpdateBackendStatLB(kStat, _previousStatValue - _currStatValue);
      api->SyncPlayerStatNow();
    }
  } else {
    SavePlayerPref(_curStatVersion, _currStatValue);
  }
}

void Resultlb::CheckRewardPossibility(int statValue) {
  const auto reward = RewardFor(statValue);
  if (!reward) {
    SavePlayerPref(_curStatVersion, _currStatValue);
    return;
  }
  _gem = reward->gem;
  _tk = reward->tk;
  _pwr = reward->pwr;
  SetUI();
}

void Resultlb::SetUI() {
  if (ActiveSceneName() == CurrentSceneNames().cardSelection && CardSceneController::noOfCardSelected > 0) return;
  if (prizPanel) prizPanel->SetActive(true);
  if (claimBtn) claimBtn->SetActive(true);
  if (ContinueBtn) ContinueBtn->SetActive(false);
  SetText(pointsText, _previousStatValue);
  SetText(item1GemText, _gem);
  SetText(item2TkText, _tk);
  SetText(item3pwrText, _pwr);
}

void Resultlb::GiveRewords(int xx, int yy, int pwr) {
  _gem = xx;
  _tk = yy;
  _pwr = pwr;
  SetUI();
}

void Resultlb::ClaimRewords(bool) {
  if (claimBtn) claimBtn->SetActive(false);
  if (ContinueBtn) ContinueBtn->SetActive(true);
  // A second tap, or a tap after the reward was taken, grants nothing.
  if (_gem == 0 && _tk == 0 && _pwr == 0) return;
  MasterDataSaver::nGems += _gem;
  MasterDataSaver::nBingoTickets += _tk;
  GameController::SetPowerups();
  // The purchase routine: 15 and more come as its fixed bundle, the rest from the chest bag.
  PowerupBar::AddAPowerupByPurchasing(_pwr);
  _gem = _tk = _pwr = 0;
  // The record goes into the store before the values are saved, so that one write takes both:
  // a crash cannot keep the reward without the record and so pay it again.
  RecordPlayerPref(_curStatVersion, _currStatValue);
  MasterDataSaver::saveDataToPlayerPref(true);
}

void Resultlb::RecordPlayerPref(int statVersion, int statValue) {
  engine::Prefs::SetInt(kVersionKey, statVersion);
  engine::Prefs::SetInt(kValueKey, statValue);
  _previousStatVersion = statVersion;
  _previousStatValue = statValue;
}

void Resultlb::SavePlayerPref(int statVersion, int statValue) {
  RecordPlayerPref(statVersion, statValue);
  engine::Prefs::Save();
}

}  // namespace game
