#include "game/session/StartController.h"

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/core/Time.h"
#include "engine/io/Device.h"
#include "engine/tween/TweenExtensions.h"
#include "engine/ui/Button.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/lobby/LevelManager.h"
#include "game/player/BackendSync.h"
#include "game/social/FBController.h"

namespace game {

void StartController::Start() {
  if (loadingPanel) loadingPanel->SetActive(true);
  isCoutDownRunning = true;
  secCountEnd = engine::Time::time + updateDuration;
  if (ApplesigninBtn) ApplesigninBtn->SetActive(false);
}

void StartController::Update() {
  if (!isCoutDownRunning || engine::Time::time <= secCountEnd) return;
  sliderVal += engine::Random::Range(0.1f, 0.25f);
  const float step = engine::Random::Range(0.4f, 0.8f);
  secCountEnd = engine::Time::time + step;
  if (!slider) {
    isCoutDownRunning = false;
    FinishLoading();
    return;
  }
  engine::Slider* bar = slider;
  engine::Tweens::DOFloat(
      bar->gameObject, [bar] { return bar->value(); }, [bar](float v) { bar->SetValue(v); }, sliderVal,
      step - 0.1f);
  // The bar shows the previous step's target here: loading ends one step after it is reached.
  if (bar->value() >= 0.9f) {
    isCoutDownRunning = false;
    FinishLoading();
  }
}

void StartController::FinishLoading() {
  engine::Debug::Log("Loading complete.");
  // The last step's tween would otherwise keep moving the bar after it was set.
  if (slider) engine::Tweens::Kill(slider->gameObject);
  if (FBController::IsLoggedIn()) {
    if (fbController) fbController->GetPlayerInfo();
    BackendSync::LoginToBackendWithFB();
    if (slider) slider->SetValue(0.95f);
    LogEventHandler("\nAlready loggedin");
    return;
  }
  if (slider) slider->SetValue(1);
  if (loadingPanel) loadingPanel->SetActive(false);
  if (loginPanel) loginPanel->SetActive(true);
}

void StartController::LoginFacebook() {
  engine::Debug::Log("Facebook login ....");
  LogEventHandler("trying to Facebook login\n");
  if (fbController) fbController->Login();
}

void StartController::LoginAsGuest() {
  engine::Debug::Log("Guest login ....");
  // One guest login per visit: the lobby opens when its answers are in.
  if (GuestLoginBtn)
    if (auto* b = GuestLoginBtn->GetComponent<engine::Button>()) b->interactable = false;
  engine::Device::SetBusyIndicator(true);
  BackendSync::LoginToBackend();
}

void StartController::LogEventHandler(const std::string& text) {
  if (!logText) return;
  logText->text += text;
  // The lobby shows the same log.
  LevelManager::logMsg = logText->text;
}

}  // namespace game
