/*
 * Holds the master pause flag and volume in file-level variables and forwards each change to the
 * current engine's platform. The getters read just the variables, so they answer even when no
 * engine is running.
 */
#include "engine/audio/AudioListener.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace engine {
namespace {
bool g_paused = false;
float g_volume = 1;
}  // namespace

bool AudioListener::pause() { return g_paused; }

void AudioListener::SetPause(bool paused) {
  g_paused = paused;
  if (auto* e = Engine::Current()) e->platform().SetPaused(paused);
}

float AudioListener::volume() { return g_volume; }

void AudioListener::SetVolume(float v) {
  g_volume = std::clamp(v, 0.0f, 1.0f);
  if (auto* e = Engine::Current()) e->platform().SetMasterVolume(g_volume);
}

void AudioListener::ResetStatics() {
  g_paused = false;
  g_volume = 1;
}

}  // namespace engine
