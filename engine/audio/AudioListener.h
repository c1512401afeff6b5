#pragma once

namespace engine {

// The master controls for everything that plays.
class AudioListener {
 public:
  static bool pause();
  static void SetPause(bool paused);
  static float volume();
  static void SetVolume(float v);  // clamped to [0, 1]
  static void ResetStatics();
};

}  // namespace engine
