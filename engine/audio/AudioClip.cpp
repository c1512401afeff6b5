/*
 * Builds a clip from a path, taking its handle and length from the running engine's platform.
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <filesystem>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/platform/Platform.h"

namespace engine {

AudioClip AudioClip::Load(const std::string& path) {
  AudioClip clip;
  clip.path = path;
  clip.name = std::filesystem::path(path).stem().string();
  auto* e = Engine::Current();
  // With no engine the clip keeps handle -1 and nothing is logged.
  if (!e) return clip;
  float length = 0;
  clip.handle = e->platform().LoadClip(path, &length);
  clip.length = length;
  if (clip.handle < 0) Debug::LogWarning("Sound could not be read: " + path);
  return clip;
}

}  // namespace engine
