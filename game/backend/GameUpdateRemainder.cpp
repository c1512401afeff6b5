/*
 * Compares the cached "AppVersion" statistic with this build's own number and opens the update
 * panel when the cloud's number is lower. Start leads through a delayed connection check to
 * GetPlayerStat and then CheckShowingPossibility. A missing or higher statistic is answered by
 * sending this build's number, which UpdateLBStat does only on Fridays.
 */
#include "game/backend/GameUpdateRemainder.h"

#include "engine/core/GameObject.h"
#include "engine/io/Clock.h"
#include "game/backend/BackendServiceApi.h"
#include "game/social/InternetCheck.h"
#include "game/social/WebServiceApi.h"

namespace game {

void GameUpdateRemainder::Start() {
  // 100 lies above the build value 26, so the panel cannot open before a real value has been read.
  curlbValue = 100;
  hundredMinusAppVersion = kBuildValue;
  Invoke(&GameUpdateRemainder::_InternetCheck, 2);
}

void GameUpdateRemainder::_InternetCheck() {
  StartCoroutine(InternetCheck::CheckInternetConnection([this](bool isConnected) {
    if (isConnected) GetPlayerStat();
  }));
}

void GameUpdateRemainder::GetPlayerStat() {
  BackendServiceApi* api = BackendServiceApi::Instance;
  if (!api) return;
  // The answer comes from the cache within this call, so `this` is still valid. If no statistics
  // were fetched yet, nothing happens.
  api->GetPlayerStat("AppVersion", [this](bool found, int value) {
    if (!found) {
      UpdateLBStat(hundredMinusAppVersion);
      return;
    }
    curlbValue = value;
    CheckShowingPossibility();
  });
}

void GameUpdateRemainder::CheckShowingPossibility() {
  if (curlbValue < hundredMinusAppVersion) {
    if (updateRemainderPanel) updateRemainderPanel->SetActive(true);
    // With build value 26, a cloud value of 24 still shows the later button (24 + 2 = 26), while
    // 23 hides it.
    if (updateLaterBtn) updateLaterBtn->SetActive(curlbValue + 2 >= hundredMinusAppVersion);
  } else if (curlbValue > hundredMinusAppVersion) {
    UpdateLBStat(hundredMinusAppVersion);
  }
}

void GameUpdateRemainder::UpdateLBStat(int val) {
  // The day is taken from the device's local time; on other days the value is dropped, not kept
  // for later.
  if (engine::Clock::NowLocal().DayOfWeek() != engine::DayOfWeek::Friday) return;
  if (BackendServiceApi* api = BackendServiceApi::Instance) api->UpdateBackendStatLB("AppVersion", val);
}

void GameUpdateRemainder::CloseAndGo() {
  if (updateRemainderPanel) updateRemainderPanel->SetActive(false);
  UpdateLBStat(hundredMinusAppVersion);
}

void GameUpdateRemainder::UpdateNow() {
  CloseAndGo();
  WebServiceApi().OpenAppstore();
}

}  // namespace game
