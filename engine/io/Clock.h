#pragma once

#include <cstdint>
#include <functional>

#include "engine/io/DateTime.h"

namespace engine {

// The device's wall clock and local zone. Everything that needs the date asks here, so tests
// (and the headless runner) can set the time and the zone. By default the time comes from the
// system clock and the zone from the C library's local time zone (TZ).
class Clock {
 public:
  static DateTime NowUtc();
  static DateTime NowLocal();
  static int64_t NowUnixMicros();
  // Seconds to add to UTC to get device local time at the given instant (microseconds since 1970).
  static int LocalOffsetSeconds(int64_t utcUnixMicros);

  // An empty function puts the default back.
  static void SetSource(std::function<int64_t()> utcMicrosNow);
  static void SetLocalOffsetFunction(std::function<int(int64_t utcMicros)> offsetSeconds);
  static void ResetStatics();
};

}  // namespace engine
