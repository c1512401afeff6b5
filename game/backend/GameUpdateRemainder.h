#pragma once

#include "engine/core/Component.h"

namespace engine {
class GameObject;
}

namespace game {

// The update reminder: the cloud's "AppVersion" statistic below this build's own value means a
// newer build exists; 3 or more below means the update cannot be postponed.
class GameUpdateRemainder : public engine::Component {
 public:
  // --- configured in the scene
  engine::GameObject* updateRemainderPanel = nullptr;
  engine::GameObject* updateLaterBtn = nullptr;

  void Start() override;
  void UpdateNow();
  void CloseAndGo();

  void _InternetCheck();
  void GetPlayerStat();
  void CheckShowingPossibility();
  void UpdateLBStat(int val);

  int curlbValue = 100;
  int hundredMinusAppVersion = 26;
  static constexpr int kBuildValue = 26;
};

}  // namespace game
