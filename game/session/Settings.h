#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class Button;
class Dropdown;
class Sprite;
}  // namespace engine

namespace game {

// The player's sound and speed choices, shared by the whole game, and the settings panel that
// changes them. Stored as one text under "SettingsValues": voice, effects and music (1 on, 0 off)
// and the ball-call speed choice, joined with "-" ("1-1-1-1" by default).
class Settings : public engine::Component {
 public:
  static bool playVoice;
  static bool playSoundEffects;
  static bool playMusic;
  // Seconds taken off the base time per ball call.
  static int ballCallModeIndex;
  // The fastest choice still leaves half a second per ball with one card; a stored choice above
  // it is not one the panel could have made.
  static constexpr int kMaxBallCallModeIndex = 4;

  // --- the panel, configured in the scene. The panel wires its own buttons and drop-down when
  // it wakes; the try-online and close buttons are bound by the scene.
  const engine::Sprite* mute = nullptr;
  const engine::Sprite* unMute = nullptr;
  engine::Button* VoiceBtn = nullptr;
  engine::Button* soundEffectBtn = nullptr;
  engine::Button* musicBtn = nullptr;
  engine::Button* allMuteBtn = nullptr;
  engine::Dropdown* ballCallDurationMode = nullptr;

  // Restores the statics from the store; a missing text is stored as the defaults first, a
  // malformed one leaves the statics as they are (logged).
  static void GetSettingsData();
  static void SaveSettingsData();
  static std::string GetSettingsAsString();
  // Reads a stored text into the four values; false (the values untouched) when it does not hold
  // four numbers or the speed choice is out of range.
  static bool ParseSettingsString(const std::string& text, bool& voice, bool& effects, bool& music,
                                  int& modeIndex);

  // Seconds per ball for a round being chosen, and when the speed changes during a round: the two
  // differ for two cards (5.25 and 5.5 base), as the game always had it.
  static float BallCallDurationForNewRound(int noOfCards, int modeIndex);
  static float BallCallDurationInRound(int noOfCards, int modeIndex);

  void toggelPlayVoice();
  void toggelPlaySoundEffects();
  void toggelPlayMusic();
  void toggelMuteForAllSound();
  void OnChangeBallCallDuration(int index);
  void OnClictTryOnline();
  void ActivateListener();
  void UpdateSoundSettings();
  void Close();

  void Awake() override;
  void Start() override;

  static void ResetStatics();

 private:
  void ShowState(engine::Button* button, bool on) const;
  // In the gameplay scene, gives the running round the new time per ball.
  void ApplyToRunningRound(int index);
};

}  // namespace game
