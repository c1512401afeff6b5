// The stored settings text "SettingsValues" (sound switches and the ball-call speed).
// Properties: a refused text leaves the four values untouched; an accepted one is written back
// as a text that reads to the same values.
#include "FuzzSupport.h"
#include "game/session/Settings.h"

using game::Settings;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  fuzz::Quiet();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text = fuzz::Text(data, size);
  bool voice = true, effects = false, music = true;
  int mode = 3;
  if (!Settings::ParseSettingsString(text, voice, effects, music, mode)) {
    FUZZ_CHECK(voice && !effects && music && mode == 3);
    return 0;
  }
  FUZZ_CHECK(mode >= 0 && mode <= Settings::kMaxBallCallModeIndex);
  Settings::playVoice = voice;
  Settings::playSoundEffects = effects;
  Settings::playMusic = music;
  Settings::ballCallModeIndex = mode;
  bool v2 = !voice, e2 = !effects, m2 = !music;
  int mode2 = -1;
  FUZZ_CHECK(Settings::ParseSettingsString(Settings::GetSettingsAsString(), v2, e2, m2, mode2));
  FUZZ_CHECK(v2 == voice && e2 == effects && m2 == music && mode2 == mode);
  return 0;
}
