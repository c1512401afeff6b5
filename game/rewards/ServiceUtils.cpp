/*
 * Turns a preferences text into a date-time, with a fixed default for an absent key and the device
 * clock for unreadable text.
 */
#include "game/rewards/ServiceUtils.h"

#include "engine/core/Debug.h"
#include "engine/io/Clock.h"
#include "engine/io/DateTimeText.h"
#include "engine/io/Prefs.h"

namespace game {

engine::DateTime ServiceUtils::GetTime(const std::string& playerPrefKey) {
  const engine::DateTime now = engine::Clock::NowLocal();
  // An absent key only reads as the default; nothing is written, so HasKey stays false afterwards.
  const std::string text = engine::Prefs::HasKey(playerPrefKey)
                               ? engine::Prefs::GetString(playerPrefKey, kDefaultTimeText)
                               : std::string(kDefaultTimeText);
  if (auto value = engine::DateTimeText::Read(text)) return *value;
  engine::Debug::LogWarning("ServiceUtils: stored time under \"" + playerPrefKey +
                            "\" is not a date-time (\"" + text + "\"); replaced by the device time");
  // Overwriting the bad text keeps later calls from failing on it again.
  engine::Prefs::SetString(playerPrefKey, engine::DateTimeText::Write(now));
  engine::Prefs::Save();
  return now;
}

}  // namespace game
