#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"

namespace engine {
class AudioClip;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace game {

// The general controller of the lobby and the other menu screens: dresses the background for the
// room last played (or cycles its colour for the rainbow room), opens and closes the shop and the
// screen's pop-ups with their sounds, loads scenes by name and quits.
class LevelManager : public engine::Component {
 public:
  // The rainbow room's colour; kept across screens so the cycling resumes where it stopped.
  static float _colorR, _colorG, _colorB;
  // The start screen's and the sign-in's debug log, shown by any screen with a log label.
  static std::string logMsg;
  static constexpr float kColourStart = 0.59f;
  static constexpr float kColourTurn = 0.81f;

  float _colorRAddval = 0.005f;
  float _colorGAddval = 0.007f;
  float _colorBAddval = 0.003f;

  // --- configured in the scene; each may be absent
  engine::Image* BG = nullptr;
  std::vector<engine::GameObject*> popups;
  engine::GameObject* iapPanel = nullptr;
  engine::GameObject* internetPanel = nullptr;
  const engine::AudioClip* acPopupOpen = nullptr;
  const engine::AudioClip* acPopupClose = nullptr;
  engine::Text* logText = nullptr;

  void Start() override;

  void LoadLevel(const std::string& name);
  void QuitGame();
  void OpenIAP(int index);
  void CloseIAP();
  void OpenPopup(int index);
  void ClosePopup(int index);
  void LogEventHandler(const std::string& log);

  // Shows the room last played on the background.
  void DressBackground();
  // One step of the rainbow: each channel moves by its step and turns back past 0.81 or below 0.
  void StepColours();
  bool isCyclingColours() const { return cycling_; }

  static void ResetStatics();

 private:
  engine::Task CycleColours();
  void PlaySound(const engine::AudioClip* clip) const;
  // The tab the shop opens on.
  void SelectShopTab(int index);
  // Shows the no-internet warning when the check finds no connection.
  void CheckConnection();
  bool cycling_ = false;
};

}  // namespace game
