/*
 * Simulates a mixer by arithmetic on the times its caller passes in. LoadClip turns a path into an
 * index and a length, PlayClip puts that clip into a voice slot, and IsVoicePlaying compares the
 * time played with the length. Nothing runs when a clip ends; its slot simply counts as free at
 * the next PlayClip. Every time passed as now must come from the same clock.
 */
#include "platform/headless/AudioRecorder.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/audio/AudioFileProbe.h"

namespace engine {
namespace {

// NaN needs its own test because std::clamp would hand it back unchanged.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

// Ids are indexes into clips_, which only grows, so they stay valid. A failed path is not
// remembered and is probed again on the next request.
int AudioRecorder::LoadClip(const std::string& path, float* lengthSeconds) {
  if (auto it = clipByPath_.find(path); it != clipByPath_.end()) {
    if (lengthSeconds) *lengthSeconds = clips_[it->second].seconds;
    return it->second;
  }
  AudioFileProbe::Info info = AudioFileProbe::Probe(path);
  if (!info.readable) {
    Debug::LogWarning("Audio: cannot load " + path + ": " + info.problem);
    return -1;
  }
  float seconds = static_cast<float>(info.seconds);
  if (!info.lengthKnown) {
    Debug::LogWarning("Audio: the length of " + path + " is unknown (" + info.problem + "); taking " +
                      std::to_string(kUnknownLengthSeconds) + " s");
    seconds = kUnknownLengthSeconds;
  }
  clips_.push_back({path, seconds});
  int id = static_cast<int>(clips_.size()) - 1;
  clipByPath_[path] = id;
  if (lengthSeconds) *lengthSeconds = seconds;
  return id;
}

// Total paused time up to now, including a pause still in progress.
double AudioRecorder::PausedUntil(double now) const {
  return pausedTotal_ + (paused_ ? now - pausedSince_ : 0);
}

int AudioRecorder::PlayClip(int clip, float volume, bool loop, double now) {
  if (clip < 0 || clip >= static_cast<int>(clips_.size())) {
    Debug::LogWarning("Audio: asked to play unknown clip " + std::to_string(clip));
    return -1;
  }
  // Takes the first slot whose voice has ended. When all are busy the call returns -1 and is not
  // added to plays_.
  int slot = 0;
  while (slot < kVoices && IsVoicePlaying(slots_.VoiceIn(slot), now)) ++slot;
  if (slot == kVoices) return -1;
  int voice = slots_.Assign(slot);
  voices_[slot] = {clip, loop, Clamp01(volume), now, PausedUntil(now)};
  plays_.push_back({voice, clip, clips_[clip].path, Clamp01(volume), loop, now});
  return voice;
}

void AudioRecorder::StopVoice(int voice) { slots_.Release(slots_.SlotOf(voice)); }

// A 2 s clip started at 10 and paused from 11 to 14 has played 4.5 - 3 = 1.5 s at 14.5, so it is
// still playing.
bool AudioRecorder::IsVoicePlaying(int voice, double now) const {
  int slot = slots_.SlotOf(voice);
  if (slot < 0) return false;
  const Voice& v = voices_[slot];
  if (v.loop) return true;
  // Time spent paused since the start does not count as playing.
  double played = (now - v.start) - (PausedUntil(now) - v.pausedBeforeStart);
  return played < clips_[v.clip].seconds;
}

void AudioRecorder::SetVoiceVolume(int voice, float volume) {
  int slot = slots_.SlotOf(voice);
  if (slot >= 0) voices_[slot].volume = Clamp01(volume);
}

float AudioRecorder::VoiceVolume(int voice) const {
  int slot = slots_.SlotOf(voice);
  return slot < 0 ? -1.0f : voices_[slot].volume;
}

void AudioRecorder::SetMasterVolume(float volume) { master_ = Clamp01(volume); }

void AudioRecorder::SetPaused(bool paused, double now) {
  // A repeated pause must not move pausedSince_ forward, or the paused time before it would be
  // lost.
  if (paused == paused_) return;
  if (paused)
    pausedSince_ = now;
  else
    pausedTotal_ += now - pausedSince_;
  paused_ = paused;
}

}  // namespace engine
