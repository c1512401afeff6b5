/*
 * Turns stored time texts into UTC instants and back. GetTime fetches the text and lets
 * ReadKeepingZone interpret it; a text without a zone gains one, and InstantText writes both that
 * and the replacement for an unreadable text.
 */
#include "game/rewards/ServiceUtils.h"

#include "engine/core/Debug.h"
#include "engine/io/Clock.h"
#include "engine/io/DateTimeText.h"
#include "engine/io/Prefs.h"

namespace game {

std::optional<engine::DateTime> ServiceUtils::ReadKeepingZone(std::string& text,
                                                              engine::DateTimeKind zoneless) {
  // Read gives a text that carried a zone as UTC, and leaves the others unspecified.
  auto value = engine::DateTimeText::Read(text, engine::DateTimeKind::Unspecified);
  if (!value) return std::nullopt;
  const bool hadZone = value->Kind() == engine::DateTimeKind::Utc;
  const engine::DateTime instant = (hadZone ? *value : value->SpecifyKind(zoneless)).ToUniversalTime();
  // Changes the caller's text only when it lacked a zone, which is how GetTime notices that it
  // must store it again.
  if (!hadZone) text = InstantText(instant);
  return instant;
}

std::string ServiceUtils::InstantText(const engine::DateTime& instant) {
  return engine::DateTimeText::WriteLocal(instant);
}

engine::DateTime ServiceUtils::GetTime(const std::string& playerPrefKey, engine::DateTimeKind zoneless) {
  const engine::DateTime now = engine::Clock::NowUtc();
  // Remembered so that the default for an absent key is only returned, never written under the
  // key.
  const bool stored = engine::Prefs::HasKey(playerPrefKey);
  const std::string text =
      stored ? engine::Prefs::GetString(playerPrefKey, kDefaultTimeText) : std::string(kDefaultTimeText);
  std::string kept = text;
  if (auto value = ReadKeepingZone(kept, zoneless)) {
    // An old text goes back with its zone, saved with the next save.
    if (stored && kept != text) engine::Prefs::SetString(playerPrefKey, kept);
    return *value;
  }
  engine::Debug::LogWarning("ServiceUtils: stored time under \"" + playerPrefKey +
                            "\" is not a date-time (\"" + text + "\"); replaced by the device time");
  // Flushed at once, so the next read finds this same time instead of a newer one.
  engine::Prefs::SetString(playerPrefKey, InstantText(now));
  engine::Prefs::Save();
  return now;
}

}  // namespace game
