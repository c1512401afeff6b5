/*
 * Converts between clock readings, Unix seconds and UTC calendar text with the calendar types of
 * <chrono>, keeping no state.
 */
#include "cloud/core/UtcTime.h"

#include <chrono>
#include <cstdio>

namespace cloud {

int64_t UtcTime::NowMicros() {
  return std::chrono::duration_cast<std::chrono::microseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string UtcTime::IsoText(int64_t unixSeconds) {
  using namespace std::chrono;
  sys_seconds moment{seconds{unixSeconds}};
  // floor rounds towards the past, so the rest stays between 0 and 86399 seconds before 1970 too:
  // -1 becomes day -1 plus 23:59:59.
  sys_days day = floor<days>(moment);
  year_month_day date{day};
  hh_mm_ss time{moment - day};
  char text[40];
  std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02dZ", static_cast<int>(date.year()),
                static_cast<unsigned>(date.month()), static_cast<unsigned>(date.day()),
                static_cast<int>(time.hours().count()), static_cast<int>(time.minutes().count()),
                static_cast<int>(time.seconds().count()));
  return text;
}

int64_t UtcTime::UnixSeconds(int year, int month, int day, int hour, int minute, int second) {
  using namespace std::chrono;
  sys_days date{std::chrono::year{year} / month / day};
  return date.time_since_epoch().count() * 86400LL + hour * 3600LL + minute * 60LL + second;
}

int64_t UtcTime::SecondsOfMicros(int64_t unixMicros) {
  // Plain division would round towards zero. Adding 999'999 first makes -1 give -1 and -1'000'001
  // give -2, while -1'000'000 stays -1.
  return unixMicros >= 0 ? unixMicros / 1'000'000 : -((-unixMicros + 999'999) / 1'000'000);
}

}  // namespace cloud
