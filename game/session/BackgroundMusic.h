#pragma once

#include <string>

#include "engine/core/Component.h"

namespace engine {
class AudioClip;
class AudioSource;
}  // namespace engine

namespace game {

// The session's music: one looping track per scene that follows the music switch. One instance
// lives for the whole session; a second copy met in a later scene destroys itself.
class BackgroundMusic : public engine::Component {
 public:
  static BackgroundMusic* Instance;
  static constexpr float kVolume = 0.8f;

  // Configured in the scene; other screens lower its volume (the round's countdown silences it).
  engine::AudioSource* backGroundSoundSource = nullptr;
  const engine::AudioClip* BGMusicStart = nullptr;
  const engine::AudioClip* BGMusicCard = nullptr;
  const engine::AudioClip* BGMusicGame = nullptr;
  const engine::AudioClip* BGMusicSummary = nullptr;

  // The track for a scene, or nullptr for a scene that keeps the current one.
  const engine::AudioClip* ClipForScene(const std::string& sceneName) const;
  void OnSceneLoaded(const std::string& sceneName);
  // Once a second: stops the music when it is switched off, starts it again when it is on.
  void CheckMusicSwitch();

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void ResetStatics();

 private:
  int sceneListener_ = 0;
};

}  // namespace game
