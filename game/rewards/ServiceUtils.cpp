#include "game/rewards/ServiceUtils.h"

#include "engine/core/Debug.h"
#include "engine/io/Clock.h"
#include "engine/io/DateTimeText.h"
#include "engine/io/Prefs.h"

namespace game {

namespace {

std::optional<engine::DateTime> Read(const std::string& text, engine::DateTimeKind zoneless) {
  auto value = engine::DateTimeText::Read(text, zoneless);
  if (!value) return std::nullopt;
  return value->ToUniversalTime();
}

}  // namespace

std::optional<engine::DateTime> ServiceUtils::ReadInstant(const std::string& text) {
  return Read(text, engine::DateTimeKind::Local);
}

bool ServiceUtils::HasZone(const std::string& text) {
  // Read marks a text that carried a zone as UTC, and leaves the others unspecified.
  auto value = engine::DateTimeText::Read(text, engine::DateTimeKind::Unspecified);
  return value && value->Kind() == engine::DateTimeKind::Utc;
}

std::string ServiceUtils::InstantText(const engine::DateTime& instant) {
  return engine::DateTimeText::WriteLocal(instant);
}

engine::DateTime ServiceUtils::GetTime(const std::string& playerPrefKey, engine::DateTimeKind zoneless) {
  const engine::DateTime now = engine::Clock::NowUtc();
  const bool stored = engine::Prefs::HasKey(playerPrefKey);
  const std::string text = stored ? engine::Prefs::GetString(playerPrefKey, kDefaultTimeText)
                                  : std::string(kDefaultTimeText);
  if (auto value = Read(text, zoneless)) {
    // An old text is read in the zone the device has now; kept that way, a later change of zone
    // would move it, so it is written again with its zone (saved with the next save).
    if (stored && !HasZone(text)) engine::Prefs::SetString(playerPrefKey, InstantText(*value));
    return *value;
  }
  engine::Debug::LogWarning("ServiceUtils: stored time under \"" + playerPrefKey +
                            "\" is not a date-time (\"" + text + "\"); replaced by the device time");
  engine::Prefs::SetString(playerPrefKey, InstantText(now));
  engine::Prefs::Save();
  return now;
}

}  // namespace game
