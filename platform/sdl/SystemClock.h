#pragma once

#include <cstdint>

namespace engine {

// The machine's own wall clock and time zone, for the platforms' device clock.
class SystemClock {
 public:
  static int64_t NowUtcMicros();
  // Offset of the machine's local zone from UTC at that instant, daylight saving included.
  static int LocalOffsetSeconds(int64_t utcMicros);
};

}  // namespace engine
