/*
 * Keeps one music source alive across scene changes and picks its track. Awake claims the single
 * instance and listens for scene loads, OnSceneLoaded swaps the clip, and the check that Start
 * repeats every second is the one place that calls Play.
 */
#include "game/session/BackgroundMusic.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneManager.h"
#include "game/session/Settings.h"

namespace game {

BackgroundMusic* BackgroundMusic::Instance = nullptr;

void BackgroundMusic::Awake() {
  // A second copy leaves before it adds a listener, so scene loads are handled once.
  if (Instance && Instance != this) {
    engine::Destroy(gameObject);
    return;
  }
  Instance = this;
  engine::DontDestroyOnLoad(gameObject);
  sceneListener_ =
      engine::SceneManager::AddSceneLoaded([this](engine::Scene& scene) { OnSceneLoaded(scene.name); });
  if (backGroundSoundSource) {
    backGroundSoundSource->playOnAwake = false;
    backGroundSoundSource->loop = true;
  }
}

void BackgroundMusic::Start() {
  if (Instance != this) return;
  if (backGroundSoundSource) backGroundSoundSource->SetVolume(kVolume);
  InvokeRepeating(&BackgroundMusic::CheckMusicSwitch, 0, 1);
}

void BackgroundMusic::OnDestroy() {
  // A second copy being destroyed must not clear the survivor's Instance.
  if (Instance != this) return;
  engine::SceneManager::RemoveSceneLoaded(sceneListener_);
  Instance = nullptr;
}

const engine::AudioClip* BackgroundMusic::ClipForScene(const std::string& sceneName) const {
  if (sceneName == "CardSelection") return BGMusicCard;
  if (sceneName == "GamePlay") return BGMusicGame;
  if (sceneName == "Summary") return BGMusicSummary;
  if (sceneName == "RoomSelection") return BGMusicStart;
  return nullptr;
}

void BackgroundMusic::OnSceneLoaded(const std::string& sceneName) {
  if (!backGroundSoundSource) return;
  const engine::AudioClip* next = ClipForScene(sceneName);
  // A scene with no track of its own, or with the same one, lets the music play on without a
  // restart.
  if (next && next != backGroundSoundSource->clip) {
    // A new track replaces the old one; the once-a-second check starts it.
    backGroundSoundSource->Stop();
    backGroundSoundSource->clip = next;
  }
  // Undoes any lowering by the previous screen, even when the track stays the same.
  backGroundSoundSource->SetVolume(kVolume);
}

void BackgroundMusic::CheckMusicSwitch() {
  if (!backGroundSoundSource) return;
  const bool playing = backGroundSoundSource->isPlaying();
  if (!Settings::playMusic && playing) backGroundSoundSource->Stop();
  if (Settings::playMusic && !playing) backGroundSoundSource->Play();
}

void BackgroundMusic::ResetStatics() { Instance = nullptr; }

}  // namespace game
