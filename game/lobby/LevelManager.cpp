/*
 * Drives a menu screen: Start dresses the background, appends the collected log to the label and,
 * when playing online, starts a connection check. Button handlers then open and close pop-ups and
 * the shop. The rainbow colour and the log are static and so outlive any one screen, while the
 * chosen shop tab is kept in IAPManager. Scene references are tested before use, because a screen
 * may lack them.
 */
#include "game/lobby/LevelManager.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/SceneManager.h"
#include "engine/io/Device.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/rewards/IAPManager.h"
#include "game/session/GameState.h"
#include "game/session/Settings.h"
#include "game/social/InternetCheck.h"

namespace game {

float LevelManager::_colorR = LevelManager::kColourStart;
float LevelManager::_colorG = LevelManager::kColourStart;
float LevelManager::_colorB = LevelManager::kColourStart;
std::string LevelManager::logMsg;

void LevelManager::ResetStatics() {
  _colorR = _colorG = _colorB = kColourStart;
  logMsg.clear();
}

namespace {

// Clamping comes before the cast, so a value outside 0 to 1 cannot wrap around; 0.59 becomes 150.
unsigned char Channel(float v) {
  return static_cast<unsigned char>(std::lround(std::clamp(v, 0.0f, 1.0f) * 255));
}

engine::Color Rgba(float r, float g, float b, float a) {
  return {Channel(r), Channel(g), Channel(b), Channel(a)};
}

void StepChannel(float& value, float& step) {
  value += step;
  // The clamp is to 0 and 1, not to the turning point, so a channel may rest slightly above 0.81
  // for one step. Green starts at 0.59 and adds 0.007: its 32nd step reaches about 0.814, the sign
  // flips, and the next step brings it back to about 0.807.
  if (value > LevelManager::kColourTurn || value < 0) {
    value = std::clamp(value, 0.0f, 1.0f);
    step = -step;
  }
}

}  // namespace

void LevelManager::Start() {
  DressBackground();
  if (logText) logText->text += logMsg;
  if (!GameState::isOfflinePlaying && internetPanel) CheckConnection();
}

void LevelManager::DressBackground() {
  if (!BG) return;
  if (GameState::RoomType == RoomTypes::None) {
    if (GameState::themeID < 0) return;
    if (GameState::themeID == 111) {
      // The flag keeps repeated calls from starting a second coroutine, which would step the
      // shared colours twice as fast.
      if (!cycling_) {
        cycling_ = true;
        StartCoroutine(CycleColours());
      }
      return;
    }
    if (GameState::currentThemeBG) {
      BG->sprite = GameState::currentThemeBG;
      BG->color = Rgba(0.8f, 0.8f, 0.8f, 1);
    }
    return;
  }
  if (GameState::currentThemeBG) {
    BG->sprite = GameState::currentThemeBG;
    BG->color = Rgba(0.7f, 0.7f, 0.7f, 0.98f);
  }
}

engine::Task LevelManager::CycleColours() {
  for (;;) {
    // The stored colour is shown before the first step, so a new screen begins with the colour the
    // last one reached.
    BG->color = Rgba(_colorR, _colorG, _colorB, 1);
    co_await engine::WaitForSeconds(0.1);
    StepColours();
  }
}

void LevelManager::StepColours() {
  StepChannel(_colorR, _colorRAddval);
  StepChannel(_colorG, _colorGAddval);
  StepChannel(_colorB, _colorBAddval);
}

void LevelManager::LoadLevel(const std::string& name) { engine::SceneManager::LoadScene(name); }

void LevelManager::QuitGame() {
  engine::Debug::Log("Application is being Quit.");
  engine::Device::Quit();
}

void LevelManager::OpenIAP(int index) {
  if (index >= 0 && index <= 3) SelectShopTab(index);
  // A button with a tab the shop does not have opens it where the player left it.
  IAPManager::Open(iapPanel, index >= 0 && index <= 3 ? index : IAPManager::activeWindowIndx);
  PlaySound(acPopupOpen);
}

void LevelManager::CloseIAP() {
  if (iapPanel) iapPanel->SetActive(false);
}

void LevelManager::OpenPopup(int index) {
  // The index serves as both shop tab and pop-up position: 2 selects tab 2 and shows popups[2].
  // The tab is remembered even when no such pop-up exists, and the opening sound plays either way.
  if (index >= 0 && index <= 3) SelectShopTab(index);
  if (index >= 0 && index < static_cast<int>(popups.size()) && popups[index]) {
    popups[index]->SetActive(true);
    engine::Debug::Log("pop up found:" + popups[index]->name);
  } else {
    engine::Debug::Log("No pop up found.");
  }
  PlaySound(acPopupOpen);
}

void LevelManager::ClosePopup(int index) {
  if (index >= 0 && index < static_cast<int>(popups.size()) && popups[index]) popups[index]->SetActive(false);
  PlaySound(acPopupClose);
}

void LevelManager::LogEventHandler(const std::string& log) {
  if (logText) logText->text += log;
}

void LevelManager::PlaySound(const engine::AudioClip* clip) const {
  if (!Settings::playSoundEffects || !clip) return;
  engine::AudioSource::PlayClipAtPoint(clip, {0, 0, 0});
}

void LevelManager::SelectShopTab(int index) { IAPManager::activeWindowIndx = index; }

void LevelManager::CheckConnection() {
  StartCoroutine(InternetCheck::CheckInternetConnection([this](bool isConnected) {
    // The answer arrives through a callback, so the panel is tested again here. A good connection
    // leaves the panel as it is.
    if (!isConnected && internetPanel) internetPanel->SetActive(true);
  }));
}

}  // namespace game
