#pragma once

#include <cstdint>
#include <string>

namespace engine {

// The machine's own wall clock and time zone, for the platforms' device clock.
class SystemClock {
 public:
  static int64_t NowUtcMicros();
  // Offset of the machine's local zone from UTC at that instant, daylight saving included.
  static int LocalOffsetSeconds(int64_t utcMicros);
  // Makes `zone` this process's local zone, summer-time rules included: a zone name of the
  // system's time-zone database ("Europe/Berlin"), "UTC", or a fixed offset ("+05:30", "-11:00",
  // "UTC+14"). Answers an empty text, or what is wrong with the name (nothing is changed then).
  static std::string UseTimeZone(const std::string& zone);
};

}  // namespace engine
