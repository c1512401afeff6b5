/*
 * Keeps one shared flag in step with the preferences store: a change is written and flushed at
 * once, while a stored choice takes effect only when Load runs.
 */
#include "game/session/MotionSettings.h"

#include <string>

#include "engine/core/Debug.h"
#include "engine/io/Prefs.h"

namespace game {

bool MotionSettings::reducedMotion = false;

void MotionSettings::Load() {
  reducedMotion = false;
  if (!engine::Prefs::HasKey(kKey)) return;
  // Two different defaults tell a stored integer from a value of another kind.
  const int a = engine::Prefs::GetInt(kKey, -1), b = engine::Prefs::GetInt(kKey, -2);
  // A stored 7 reads as 7 both times and falls to the range test; so does a stored -1.
  if (a != b || (a != 0 && a != 1)) {
    engine::Debug::LogWarning(std::string("Settings: stored ") + kKey + " is not readable, calm mode stays off");
    return;
  }
  reducedMotion = a == 1;
}

void MotionSettings::Save() {
  engine::Prefs::SetInt(kKey, reducedMotion ? 1 : 0);
  engine::Prefs::Save();
}

void MotionSettings::SetReducedMotion(bool on) {
  reducedMotion = on;
  Save();
}

void MotionSettings::ResetStatics() { reducedMotion = false; }

}  // namespace game
