#pragma once

#include <functional>
#include <string>

#include "engine/core/Component.h"

namespace game {

// Whether the game is online, asked once per check: a GET of the connectivity-check page, any
// error meaning offline. Also the controller of the no-internet pop-up, whose buttons retry or
// let the player go on offline.
class InternetCheck : public engine::Component {
 public:
  // --- configured in the scene
  engine::GameObject* noInternetPopUp = nullptr;
  engine::GameObject* offlineWarningPanel = nullptr;
  engine::GameObject* retryBtn = nullptr;

  // A timed task for the caller to start on one of its own components; the callback comes once
  // the check is over, and not at all when the task is stopped first. The page is the setting
  // BuildSettings::connectivityCheckUrl: an http(s) address is fetched; "cloud" (or nothing) asks
  // the configured game cloud whether it can serve.
  static engine::Task CheckInternetConnection(std::function<void(bool isConnected)> callback);
  // Whether the setting names the cloud's own check rather than a web page.
  static bool UsesCloudCheck(const std::string& url);

  void Start() override;
  void OnClickRetryBtn();
  void OnClickOfflineBtn();
  void PlayOffline();
  void ClosePopups();
  void EnableRetryBtn();
  void DisableRetryBtn();
  bool IsRetryInProgress() const;
};

}  // namespace game
