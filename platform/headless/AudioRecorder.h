#pragma once

#include <string>
#include <unordered_map>
#include <vector>

#include "platform/headless/PlayedClip.h"
#include "platform/sdl/VoiceSlots.h"

namespace engine {

// Sound without a sound device: remembers every play, and keeps a voice "playing" until the
// virtual clock has run through the clip's length (forever when looped) or it is stopped.
// Pausing holds every voice's progress, as a real mixer would.
class AudioRecorder {
 public:
  static constexpr int kVoices = 32;
  // Ogg streams whose length cannot be read are taken to last this long.
  static constexpr float kUnknownLengthSeconds = 1.0f;

  int LoadClip(const std::string& path, float* lengthSeconds);
  int PlayClip(int clip, float volume, bool loop, double now);
  void StopVoice(int voice);
  bool IsVoicePlaying(int voice, double now) const;
  void SetVoiceVolume(int voice, float volume);
  // -1 for a voice that is not (or no longer) known.
  float VoiceVolume(int voice) const;
  void SetMasterVolume(float volume);
  float MasterVolume() const { return master_; }
  void SetPaused(bool paused, double now);
  bool Paused() const { return paused_; }
  const std::vector<PlayedClip>& Plays() const { return plays_; }

 private:
  struct Clip {
    std::string path;
    float seconds;
  };
  struct Voice {
    int clip = -1;
    bool loop = false;
    float volume = 1;
    double start = 0, pausedBeforeStart = 0;
  };
  double PausedUntil(double now) const;

  std::vector<Clip> clips_;
  std::unordered_map<std::string, int> clipByPath_;
  std::vector<PlayedClip> plays_;
  VoiceSlots slots_{kVoices};
  Voice voices_[kVoices];
  float master_ = 1;
  bool paused_ = false;
  double pausedTotal_ = 0, pausedSince_ = 0;
};

}  // namespace engine
