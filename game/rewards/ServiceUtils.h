#pragma once

#include <optional>
#include <string>

#include "engine/io/DateTime.h"

namespace game {

// Small helpers around the stored date-time texts. Every time the game keeps is an instant: it is
// written with its offset from UTC and handed out as UTC, so a change of summer time or of the
// device's zone moves none of them. Texts written before times carried a zone are read as the
// local time they were written in.
class ServiceUtils {
 public:
  // The instant stored under the preferences key, as UTC. An absent key reads as 22 October 2018
  // 14:22:22. A text without zone is taken as `zoneless` (device local time unless a key was
  // always written in UTC) and put back under the key with its zone, for the next save. A text
  // that cannot be read is replaced by the device's current time, which is stored (and flushed)
  // under the key and returned.
  static engine::DateTime GetTime(const std::string& playerPrefKey,
                                  engine::DateTimeKind zoneless = engine::DateTimeKind::Local);

  // A stored time text as an instant in UTC; nullopt when it is not a date-time. A text without
  // zone is device local time, and is written again in place with its zone, so that a later change
  // of zone does not move it.
  static std::optional<engine::DateTime> ReadKeepingZone(
      std::string& text, engine::DateTimeKind zoneless = engine::DateTimeKind::Local);
  // How the game writes an instant it keeps: device local time with the offset of that instant.
  static std::string InstantText(const engine::DateTime& instant);

  // What an absent key reads as.
  static constexpr const char* kDefaultTimeText = "10/22/2018 2:22:22 PM";
};

}  // namespace game
