/*
 * Keeps a table of loaded clips and plays them on SDL_mixer channels. LoadClip returns an index
 * into clips_, PlayClip turns that index into a voice, and the voice methods ask voices_ for the
 * channel behind it, doing nothing when there is none. volumes_ holds one volume per channel and
 * master_ scales them; ApplyVolume sends the product to the mixer. open_ is set only at the end of
 * a successful constructor, and without it no voice is handed out.
 */
#include "platform/sdl/MixerAudio.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Debug.h"
#include "engine/audio/AudioFileProbe.h"

namespace engine {
namespace {

// std::clamp would hand NaN straight back, since its comparisons with NaN are false, so NaN
// becomes silence first.
float Clamp01(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

}  // namespace

MixerAudio::MixerAudio() {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    Debug::LogWarning(std::string("Audio: no sound device (") + SDL_GetError() + "); playing silently");
    return;
  }
  if (Mix_OpenAudio(kFrequency, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
    Debug::LogWarning(std::string("Audio: cannot open the sound device (") + Mix_GetError() +
                      "); playing silently");
    // Undone here because open_ stays false and the destructor then returns before its own
    // cleanup.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return;
  }
  if ((Mix_Init(MIX_INIT_OGG) & MIX_INIT_OGG) == 0)
    Debug::LogWarning(std::string("Audio: no Ogg decoder (") + Mix_GetError() +
                      "); .ogg clips will not load");
  Mix_AllocateChannels(kChannels);
  uint16_t format = 0;
  // The device may run at another rate or channel count than asked for, and LoadClip needs the
  // real values to compute lengths.
  if (Mix_QuerySpec(&frequency_, &format, &channelsOut_) != 0)
    bytesPerSample_ = std::max(1, static_cast<int>(SDL_AUDIO_BITSIZE(format)) / 8);
  open_ = true;
}

MixerAudio::~MixerAudio() {
  if (!open_) return;
  // Channels stop before their chunks are freed, and the chunks go before the mixer closes.
  Mix_HaltChannel(-1);
  for (auto& c : clips_)
    if (c.chunk) Mix_FreeChunk(c.chunk);
  Mix_CloseAudio();
  Mix_Quit();
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

int MixerAudio::LoadClip(const std::string& path, float* lengthSeconds) {
  // A path that loaded keeps its id for later calls. A failed load is not remembered, so asking
  // again tries and logs again.
  if (auto it = clipByPath_.find(path); it != clipByPath_.end()) {
    if (lengthSeconds) *lengthSeconds = clips_[it->second].seconds;
    return it->second;
  }
  Clip clip{path, nullptr, 0};
  if (open_) {
    clip.chunk = Mix_LoadWAV(path.c_str());
    if (!clip.chunk) {
      Debug::LogWarning("Audio: cannot load " + path + ": " + Mix_GetError());
      return -1;
    }
    // Length from the decoded bytes and the format the device was opened with.
    double bytesPerSecond = static_cast<double>(frequency_) * channelsOut_ * bytesPerSample_;
    // At 44100 Hz, two channels and two bytes per sample, a second takes 176400 bytes, so a chunk
    // of 88200 bytes lasts 0.5 s.
    clip.seconds = static_cast<float>(clip.chunk->alen / bytesPerSecond);
  } else {
    AudioFileProbe::Info info = AudioFileProbe::Probe(path);
    if (!info.readable) {
      Debug::LogWarning("Audio: cannot load " + path + ": " + info.problem);
      return -1;
    }
    // The chunk stays null here, which makes PlayClip return -1 for this clip. A length the probe
    // cannot tell counts as one second.
    clip.seconds = static_cast<float>(info.lengthKnown ? info.seconds : 1.0);
  }
  clips_.push_back(clip);
  int id = static_cast<int>(clips_.size()) - 1;
  clipByPath_[path] = id;
  if (lengthSeconds) *lengthSeconds = clip.seconds;
  return id;
}

int MixerAudio::PlayClip(int clip, float volume, bool loop) {
  if (clip < 0 || clip >= static_cast<int>(clips_.size())) {
    Debug::LogWarning("Audio: asked to play unknown clip " + std::to_string(clip));
    return -1;
  }
  if (!open_ || !clips_[clip].chunk) return -1;
  // The first -1 asks for any free channel; the last argument counts repeats, so -1 loops forever
  // and 0 plays once.
  int channel = Mix_PlayChannel(-1, clips_[clip].chunk, loop ? -1 : 0);
  if (channel < 0 || channel >= kChannels) return -1;
  volumes_[channel] = Clamp01(volume);
  ApplyVolume(channel);
  // A sound started while everything is paused waits for the resume with the others.
  if (paused_) Mix_Pause(channel);
  return voices_.Assign(channel);
}

void MixerAudio::StopVoice(int voice) {
  int channel = voices_.SlotOf(voice);
  if (channel < 0) return;
  Mix_HaltChannel(channel);
  voices_.Release(channel);
}

bool MixerAudio::IsVoicePlaying(int voice) const {
  int channel = voices_.SlotOf(voice);
  return channel >= 0 && open_ && Mix_Playing(channel) != 0;
}

void MixerAudio::SetVoiceVolume(int voice, float volume) {
  int channel = voices_.SlotOf(voice);
  if (channel < 0) return;
  volumes_[channel] = Clamp01(volume);
  ApplyVolume(channel);
}

void MixerAudio::SetMasterVolume(float volume) {
  master_ = Clamp01(volume);
  // Each channel's own volume is kept apart from the master, so it survives a master of 0. With
  // both at 0.5 the mixer gets 0.5 * 0.5 * 128 = 32.
  for (int channel = 0; channel < kChannels; ++channel) ApplyVolume(channel);
}

void MixerAudio::SetPaused(bool paused) {
  paused_ = paused;
  if (!open_) return;
  if (paused)
    Mix_Pause(-1);
  else
    Mix_Resume(-1);
}

void MixerAudio::ApplyVolume(int channel) {
  if (open_) Mix_Volume(channel, static_cast<int>(std::lround(volumes_[channel] * master_ * MIX_MAX_VOLUME)));
}

}  // namespace engine
