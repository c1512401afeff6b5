#pragma once

#include <cstdint>
#include <string>

namespace cloud {

// The few date-time helpers the cloud needs, on <chrono> alone (the cloud does not depend on the
// game's date-time types).
class UtcTime {
 public:
  // Unix microseconds now, from the system's real clock.
  static int64_t NowMicros();
  // "2024-05-01T12:00:00Z".
  static std::string IsoText(int64_t unixSeconds);
  // Unix seconds of a UTC calendar moment.
  static int64_t UnixSeconds(int year, int month, int day, int hour = 0, int minute = 0, int second = 0);
  // "2027-03-10T14:00:00Z" (or "+00:00") as Unix seconds; false for anything else.
  static bool ParseIso(const std::string& text, int64_t& unixSeconds);
  // Floor division of microseconds into seconds (correct before 1970 too).
  static int64_t SecondsOfMicros(int64_t unixMicros);
};

}  // namespace cloud
