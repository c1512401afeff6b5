#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/sdl/VoiceSlots.h"

struct Mix_Chunk;

namespace engine {

// Sound through SDL_mixer: clips are decoded chunks, voices are mixer channels. When no audio device
// can be opened it logs once and goes silent: clips still load (their length read from the file) and
// plays report no free voice.
class MixerAudio {
 public:
  static constexpr int kChannels = 32;
  static constexpr int kFrequency = 44100;

  MixerAudio();
  ~MixerAudio();
  MixerAudio(const MixerAudio&) = delete;
  MixerAudio& operator=(const MixerAudio&) = delete;

  bool IsOpen() const { return open_; }
  int LoadClip(const std::string& path, float* lengthSeconds);
  int PlayClip(int clip, float volume, bool loop);
  void StopVoice(int voice);
  bool IsVoicePlaying(int voice) const;
  void SetVoiceVolume(int voice, float volume);
  void SetMasterVolume(float volume);
  void SetPaused(bool paused);

 private:
  struct Clip {
    std::string path;
    Mix_Chunk* chunk = nullptr;
    float seconds = 0;
  };
  void ApplyVolume(int channel);

  bool open_ = false, paused_ = false;
  int frequency_ = kFrequency, channelsOut_ = 2, bytesPerSample_ = 2;
  float master_ = 1;
  std::vector<Clip> clips_;
  std::unordered_map<std::string, int> clipByPath_;
  VoiceSlots voices_{kChannels};
  float volumes_[kChannels] = {};
};

}  // namespace engine
