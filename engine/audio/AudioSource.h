#pragma once

#include "engine/core/Component.h"
#include "engine/core/Vector.h"

namespace engine {

class AudioClip;

// Plays one clip at a time on its object.
class AudioSource : public Component {
 public:
  const AudioClip* clip = nullptr;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

  float volume() const { return volume_; }
  void SetVolume(float v);
  void Play();
  void Stop();
  bool isPlaying() const;

  // Plays a clip once on its own, independent of any source (the position is kept for
  // symmetry with game code; sounds are not placed in space).
  static void PlayClipAtPoint(const AudioClip* clip, Vector3 position, float volume = 1);

  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  float volume_ = 1;
  int voice_ = -1;
};

}  // namespace engine
