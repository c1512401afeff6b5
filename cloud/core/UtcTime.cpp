/*
 * Turns Unix time into UTC calendar text and back, leaving the calendar arithmetic to <chrono>.
 * Reading a text checks its shape and ranges first, then hands the parts to the same calendar
 * conversion callers can use directly, which checks nothing itself. No state is kept between
 * calls.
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
  // Floored, not truncated, so the time of day is never negative: -1 gives day -1 and 23:59:59,
  // which is 1969-12-31T23:59:59Z.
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
  // The count is in whole days; the LL factors keep the products in 64 bits.
  return date.time_since_epoch().count() * 86400LL + hour * 3600LL + minute * 60LL + second;
}

bool UtcTime::ParseIso(const std::string& text, int64_t& unixSeconds) {
  int y = 0, mo = 0, d = 0, h = 0, mi = 0, s = 0, used = 0;
  // %n is not counted in the result, so six means every number was read and `used` marks where the
  // zone starts.
  if (std::sscanf(text.c_str(), "%4d-%2d-%2dT%2d:%2d:%2d%n", &y, &mo, &d, &h, &mi, &s, &used) != 6) return false;
  const std::string zone = text.substr(static_cast<size_t>(used));
  // Compared with the whole rest, so fractions of a second, other offsets and trailing text are
  // refused.
  if (zone != "Z" && zone != "+00:00") return false;
  if (y < 1970 || y > 9999 || h > 23 || mi > 59 || s > 59) return false;
  const std::chrono::year_month_day date{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(mo)},
                                         std::chrono::day{static_cast<unsigned>(d)}};
  // Refuses days the month lacks, such as 30 February; `unixSeconds` is written only after every
  // check.
  if (!date.ok()) return false;
  unixSeconds = UnixSeconds(y, mo, d, h, mi, s);
  return true;
}

int64_t UtcTime::SecondsOfMicros(int64_t unixMicros) {
  // Division truncates toward zero, so negatives are rounded up in size first: -1 gives -1, and
  // -1'000'000 also gives -1.
  return unixMicros >= 0 ? unixMicros / 1'000'000 : -((-unixMicros + 999'999) / 1'000'000);
}

}  // namespace cloud
