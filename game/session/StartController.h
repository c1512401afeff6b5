#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Slider;
class Text;
}  // namespace engine

namespace game {

class FBController;

// The start screen: a loading bar that fills in random steps; then either the Facebook session
// already there is continued, or the login panel offers Facebook and guest sign-in. The screen
// never leaves by itself: the end of the cloud login step opens the lobby.
class StartController : public engine::Component {
 public:
  // --- configured in the scene
  FBController* fbController = nullptr;
  engine::Text* logText = nullptr;
  engine::GameObject* loadingPanel = nullptr;
  engine::GameObject* loginPanel = nullptr;
  engine::Slider* slider = nullptr;
  engine::GameObject* FBLoginBtn = nullptr;
  engine::GameObject* GuestLoginBtn = nullptr;
  engine::GameObject* ApplesigninBtn = nullptr;

  float updateDuration = 0.5f;
  double secCountEnd = 0;  // game-clock time of the next loading step
  float sliderVal = 0;     // where the bar is heading
  bool isCoutDownRunning = false;

  void Start() override;
  void Update() override;

  void LoginFacebook();
  void LoginAsGuest();
  void LogEventHandler(const std::string& text);

 private:
  void FinishLoading();
};

}  // namespace game
