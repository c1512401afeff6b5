/*
 * Drives at most one platform voice per source: Play starts the clip and keeps the voice number,
 * through which SetVolume, Stop and isPlaying act. A negative number means no voice, so a repeated
 * Stop does nothing.
 */
#include "engine/audio/AudioSource.h"

#include "engine/audio/AudioClip.h"
#include <algorithm>
#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace engine {

void AudioSource::SetVolume(float v) {
  volume_ = std::clamp(v, 0.0f, 1.0f);
  if (voice_ >= 0)
    if (auto* e = Engine::Current()) e->platform().SetVoiceVolume(voice_, mute ? 0 : volume_);
}

void AudioSource::Play() {
  auto* e = Engine::Current();
  if (!e || !clip || !clip->IsLoaded()) return;
  // The old voice must end first: voice_ holds one number, and once it is overwritten the earlier
  // sound could no longer be stopped.
  Stop();
  voice_ = e->platform().PlayClip(clip->handle, mute ? 0 : volume_, loop);
}

void AudioSource::Stop() {
  if (voice_ < 0) return;
  if (auto* e = Engine::Current()) e->platform().StopVoice(voice_);
  voice_ = -1;
}

bool AudioSource::isPlaying() const {
  auto* e = Engine::Current();
  return e && voice_ >= 0 && e->platform().IsVoicePlaying(voice_);
}

void AudioSource::PlayClipAtPoint(const AudioClip* clip, Vector3, float volume) {
  auto* e = Engine::Current();
  if (!e || !clip || !clip->IsLoaded()) return;
  e->platform().PlayClip(clip->handle, std::clamp(volume, 0.0f, 1.0f), false);
}

void AudioSource::Awake() {
  if (playOnAwake) Play();
}

void AudioSource::OnDisable() { Stop(); }
void AudioSource::OnDestroy() { Stop(); }

}  // namespace engine
