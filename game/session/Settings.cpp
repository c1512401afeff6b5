/*
 * Holds the sound and speed choices as statics and lets a panel change them. GetSettingsData fills
 * the statics from the stored text and has to run before a panel's Start, which shows whatever
 * they hold. Each sound button flips its static, lets UpdateSoundSettings bring the audio listener
 * and the button pictures in line, then saves the whole text again. The speed drop-down also
 * passes its choice to a round in progress. The listener's pause state doubles as the mute-all
 * button's memory.
 */
#include "game/session/Settings.h"

#include <charconv>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/io/Prefs.h"
#include "engine/ui/Button.h"
#include "engine/ui/Dropdown.h"
#include "engine/ui/Image.h"
#include "game/results/CardSceneController.h"
#include "game/round/GameController.h"
#include "game/session/GameState.h"
#include "game/social/InternetCheck.h"

namespace game {

bool Settings::playVoice = true;
bool Settings::playSoundEffects = true;
bool Settings::playMusic = true;
int Settings::ballCallModeIndex = 1;

namespace {

constexpr const char* kKey = "SettingsValues";
constexpr const char* kDefaultText = "1-1-1-1";

// Splits on every '-' and accepts a part only when from_chars consumes all of it: "1-0-1-3" gives
// 1, 0, 1, 3, while "1-x" and "1-" fail. A minus sign is a separator here, so "1--2" fails on its
// empty part. On false, numbers may already hold the parts before the bad one.
bool ParseNumbers(const std::string& text, std::vector<int>& numbers) {
  std::string::size_type start = 0;
  for (;;) {
    const auto end = text.find('-', start);
    const std::string part = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    int value = 0;
    const auto [ptr, ec] = std::from_chars(part.data(), part.data() + part.size(), value);
    if (part.empty() || ec != std::errc() || ptr != part.data() + part.size()) return false;
    numbers.push_back(value);
    if (end == std::string::npos) return true;
    start = end + 1;
  }
}

float BaseSeconds(int noOfCards, float twoCardBase) {
  if (noOfCards <= 1) return 4.5f;
  if (noOfCards == 2) return twoCardBase;
  return 6.0f;
}

}  // namespace

bool Settings::ParseSettingsString(const std::string& text, bool& voice, bool& effects, bool& music,
                                   int& modeIndex) {
  std::vector<int> n;
  // Everything is checked before the first output is written, so a rejected text changes nothing.
  // Numbers after the fourth are ignored.
  if (!ParseNumbers(text, n) || n.size() < 4) return false;
  if (n[3] < 0 || n[3] > kMaxBallCallModeIndex) return false;
  voice = n[0] != 0;
  effects = n[1] != 0;
  music = n[2] != 0;
  modeIndex = n[3];
  return true;
}

void Settings::GetSettingsData() {
  std::string text;
  if (engine::Prefs::HasKey(kKey)) {
    text = engine::Prefs::GetString(kKey);
  } else {
    engine::Prefs::SetString(kKey, kDefaultText);
    text = kDefaultText;
  }
  engine::Debug::Log("Got settings data: " + text);
  if (!ParseSettingsString(text, playVoice, playSoundEffects, playMusic, ballCallModeIndex))
    engine::Debug::LogWarning("Settings: stored settings \"" + text +
                              "\" are not readable, keeping the defaults");
}

std::string Settings::GetSettingsAsString() {
  // The order and the separator must match ParseSettingsString: music off at speed 3 gives
  // "1-1-0-3".
  return std::string(playVoice ? "1" : "0") + "-" + (playSoundEffects ? "1" : "0") + "-" +
         (playMusic ? "1" : "0") + "-" + std::to_string(ballCallModeIndex);
}

void Settings::SaveSettingsData() {
  const std::string text = GetSettingsAsString();
  engine::Debug::Log(text);
  engine::Prefs::SetString(kKey, text);
  engine::Prefs::Save();
}

// Two cards at choice 1 give 5.25 - 1 = 4.25 seconds, three or more give 6 - 1 = 5.
float Settings::BallCallDurationForNewRound(int noOfCards, int modeIndex) {
  return BaseSeconds(noOfCards, 5.25f) - static_cast<float>(modeIndex);
}

float Settings::BallCallDurationInRound(int noOfCards, int modeIndex) {
  return BaseSeconds(noOfCards, 5.5f) - static_cast<float>(modeIndex);
}

void Settings::Awake() {
  auto bind = [](engine::Button* button, std::function<void()> fn) {
    if (button) button->onClick.AddListener(std::move(fn));
  };
  bind(VoiceBtn, [this] { toggelPlayVoice(); });
  bind(soundEffectBtn, [this] { toggelPlaySoundEffects(); });
  bind(musicBtn, [this] { toggelPlayMusic(); });
  bind(allMuteBtn, [this] { toggelMuteForAllSound(); });
  if (ballCallDurationMode)
    ballCallDurationMode->onValueChanged.AddListener([this](int index) { OnChangeBallCallDuration(index); });
}

void Settings::Start() {
  UpdateSoundSettings();
  // Setting the value silently keeps this from running OnChangeBallCallDuration, which would save
  // again and reset the running round's pace.
  if (ballCallDurationMode) ballCallDurationMode->SetValueWithoutNotify(ballCallModeIndex);
}

void Settings::toggelPlayVoice() {
  playVoice = !playVoice;
  UpdateSoundSettings();
  SaveSettingsData();
}

void Settings::toggelPlaySoundEffects() {
  playSoundEffects = !playSoundEffects;
  UpdateSoundSettings();
  SaveSettingsData();
}

void Settings::toggelPlayMusic() {
  playMusic = !playMusic;
  UpdateSoundSettings();
  SaveSettingsData();
}

void Settings::toggelMuteForAllSound() {
  // The present pause state is the new on state: a paused listener means all was muted, so this
  // press turns all three choices on, whatever they were before the muting.
  const bool unmute = engine::AudioListener::pause();
  engine::AudioListener::SetPause(!unmute);
  engine::AudioListener::SetVolume(unmute ? 1.0f : 0.0f);
  playVoice = playSoundEffects = playMusic = unmute;
  UpdateSoundSettings();
  SaveSettingsData();
}

void Settings::OnChangeBallCallDuration(int index) {
  ApplyToRunningRound(index);
  ballCallModeIndex = index;
  SaveSettingsData();
}

void Settings::ApplyToRunningRound(int index) {
  // A round in progress takes the new pace at once; the wait already running keeps its length.
  engine::GameObject* scripts = engine::GameObject::FindWithTag("GameplayScripts");
  auto* round = scripts ? scripts->GetComponent<GameController>() : nullptr;
  if (round) round->UpdateBallCallDuration(BallCallDurationInRound(CardSceneController::noOfCardSelected, index));
}

void Settings::OnClictTryOnline() {
  // The check's task belongs to this panel, so a panel that goes with its scene is never called
  // back; a player who chose offline play gets the online features back once the check answers.
  StartCoroutine(InternetCheck::CheckInternetConnection([](bool isConnected) {
    if (isConnected) {
      engine::Debug::Log("Settings: Internet connected.");
      GameState::isOfflinePlaying = false;
    } else {
      engine::Debug::Log("Settings: No Internet ");
    }
  }));
}

void Settings::ActivateListener() {
  engine::AudioListener::SetPause(false);
  engine::AudioListener::SetVolume(1);
}

void Settings::ShowState(engine::Button* button, bool on) const {
  if (!button) return;
  auto* image = dynamic_cast<engine::Image*>(button->targetGraphic);
  // The picture may sit on the button's own object when its target graphic is not an Image.
  if (!image) image = button->GetComponent<engine::Image>();
  if (image) image->sprite = on ? unMute : mute;
}

void Settings::UpdateSoundSettings() {
  const std::pair<engine::Button*, bool> groups[] = {
      {VoiceBtn, playVoice}, {soundEffectBtn, playSoundEffects}, {musicBtn, playMusic}};
  for (const auto& [button, on] : groups) {
    ShowState(button, on);
    if (on) ActivateListener();
  }
  // One choice left on keeps the listener running at full volume; with only music on it stays
  // active and the mute-all button shows unMute. Only all three off pauses it.
  if (!playVoice && !playSoundEffects && !playMusic) {
    engine::AudioListener::SetPause(true);
    engine::AudioListener::SetVolume(0);
  }
  // Read last, because the lines above may have changed the pause state this picture shows.
  ShowState(allMuteBtn, !engine::AudioListener::pause());
}

void Settings::Close() {
  if (gameObject) gameObject->SetActive(false);
}

void Settings::ResetStatics() {
  playVoice = true;
  playSoundEffects = true;
  playMusic = true;
  ballCallModeIndex = 1;
}

}  // namespace game
