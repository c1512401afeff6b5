/*
 * Reads the system clock, asks the C library for the local offset at a given instant, and changes
 * the process's zone through the TZ variable. UseTimeZone tries its text as a UTC name, then as an
 * offset, then as a zone file, and touches TZ only after one of them fits. LocalOffsetSeconds sees
 * the new zone through the C library's own state, not through a field here.
 */
#include "platform/sdl/SystemClock.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cctype>
#include <ctime>
#include <filesystem>

namespace engine {

int64_t SystemClock::NowUtcMicros() {
  using namespace std::chrono;
  return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int SystemClock::LocalOffsetSeconds(int64_t utcMicros) {
  // Round towards the past so instants before 1970 land in the right second.
  int64_t seconds = utcMicros / 1000000;
  // Division truncates towards zero: -1 µs gives second 0 with remainder -1, so it becomes second
  // -1.
  if (utcMicros % 1000000 < 0) --seconds;
  std::time_t t = static_cast<std::time_t>(seconds);
  std::tm local{};
  // A failed conversion counts as an offset of zero.
  if (!localtime_r(&t, &local)) return 0;
  return static_cast<int>(local.tm_gmtoff);
}

namespace {

// "+05:30", "-11", "UTC+14", "UTC-03:30" as seconds east of UTC.
bool ParseOffset(std::string text, int& seconds) {
  if (text.starts_with("UTC") || text.starts_with("GMT")) text = text.substr(3);
  if (text.size() < 2 || (text[0] != '+' && text[0] != '-')) return false;
  int hours = 0, minutes = 0;
  const char* digits = text.c_str() + 1;
  int used = 0;
  // Two digits at most are read and %n tells where they ended, so "+0530" splits into 05 and 30
  // just as "+05:30" does.
  if (std::sscanf(digits, "%2d%n", &hours, &used) != 1) return false;
  digits += used;
  if (*digits == ':') ++digits;
  if (*digits != '\0') {
    if (std::sscanf(digits, "%2d%n", &minutes, &used) != 1 || digits[used] != '\0') return false;
  }
  // "+14:00" is 840 minutes and passes; "+14:01" does not.
  if (minutes > 59 || hours * 60 + minutes > 14 * 60) return false;
  seconds = (text[0] == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
  return true;
}

bool IsZoneName(const std::string& name) {
  // An absolute name would replace the directory when the path is joined, and ".." would climb out
  // of it.
  if (name.empty() || name.size() > 64 || name.front() == '/' || name.find("..") != std::string::npos) return false;
  for (char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '/' || c == '_' || c == '-' || c == '+')) return false;
  const char* dir = std::getenv("TZDIR");
  const std::filesystem::path file = std::filesystem::path(dir && *dir ? dir : "/usr/share/zoneinfo") / name;
  std::error_code ec;
  // With an error code, a failed lookup answers false instead of throwing.
  return std::filesystem::is_regular_file(file, ec);
}

}  // namespace

std::string SystemClock::UseTimeZone(const std::string& zone) {
  std::string tz;
  int offset = 0;
  if (zone == "UTC" || zone == "Z" || zone == "GMT") {
    tz = "UTC0";
  } else if (ParseOffset(zone, offset)) {
    // POSIX counts offsets westwards: "<+0530>-05:30" is 5 h 30 min east of UTC.
    const int east = offset;
    // The sign is written separately, so -12600 becomes "<-0330>+03:30".
    const int abs = east < 0 ? -east : east;
    char name[32];
    std::snprintf(name, sizeof name, "<%c%02d%02d>%c%02d:%02d", east < 0 ? '-' : '+', abs / 3600, abs % 3600 / 60,
                  east < 0 ? '+' : '-', abs / 3600, abs % 3600 / 60);
    tz = name;
  } else if (IsZoneName(zone)) {
    tz = zone;
  } else {
    return "\"" + zone +
           "\" is not a time zone: give a name such as Europe/Berlin, UTC, or an offset such as +05:30";
  }
  setenv("TZ", tz.c_str(), 1);
  tzset();
  return "";
}

}  // namespace engine
