/*
 * Does calendar arithmetic on a single count of microseconds since 0001-01-01, leaning on
 * std::chrono only to turn dates into day numbers and back. Construction from parts goes through
 * one validating path, while sums and raw counts are clamped, so the stored count stays between 0
 * and kMaxMicros and the part getters can use plain division and remainder. Conversions between
 * local time and UTC ask Clock for the offset, so comparing a local value with a UTC one depends
 * on the zone Clock reports at that moment.
 */
#include "engine/io/DateTime.h"

#include <chrono>
#include <cmath>
#include <string>

#include "engine/core/Debug.h"
#include "engine/io/Clock.h"

namespace engine {
namespace {

namespace chr = std::chrono;

constexpr int64_t kMicrosPerHour = 3600 * DateTime::kMicrosPerSecond;
constexpr int64_t kMicrosPerMinute = 60 * DateTime::kMicrosPerSecond;

int64_t Clamp(int64_t micros) {
  if (micros < 0) return 0;
  if (micros > DateTime::kMaxMicros) return DateTime::kMaxMicros;
  return micros;
}

// Adds without wrapping round: past either end of the range the result sits at that end.
int64_t SaturatingAdd(int64_t micros, int64_t delta) {
  int64_t sum;
  // A sum can only overflow in the direction of delta, so its sign picks the end.
  if (__builtin_add_overflow(micros, delta, &sum)) return delta > 0 ? DateTime::kMaxMicros : 0;
  return Clamp(sum);
}

// Days since 0001-01-01 for a date already checked to be valid.
int64_t DaysFromCivil(int year, int month, int day) {
  chr::sys_days days =
      chr::year{year} / chr::month{static_cast<unsigned>(month)} / chr::day{static_cast<unsigned>(day)};
  // chrono counts days from 1970, negative before it, so the epoch's day number is added:
  // 1969-12-31 is -1 + 719162 = 719161.
  return days.time_since_epoch().count() + DateTime::kUnixEpochMicros / DateTime::kMicrosPerDay;
}

chr::year_month_day CivilFromMicros(int64_t micros) {
  const int64_t days =
      micros / DateTime::kMicrosPerDay - DateTime::kUnixEpochMicros / DateTime::kMicrosPerDay;
  return chr::year_month_day{chr::sys_days{chr::days{days}}};
}

// Needs a count that is not negative, since a negative one would give a negative remainder; the
// clamping on construction sees to that.
int64_t TimeOfDay(int64_t micros) { return micros % DateTime::kMicrosPerDay; }

DateTime AddScaled(const DateTime& t, double amount, int64_t microsPerUnit) {
  // Fractions are kept to the nearest microsecond, so 1.5 days becomes 129,600,000,000 rather than
  // being cut to one day.
  const double micros = std::round(amount * static_cast<double>(microsPerUnit));
  // NaN has to be caught first: it fails both range comparisons below and would reach the cast.
  if (std::isnan(micros)) {
    Debug::LogWarning("DateTime: ignoring an addition of NaN");
    return t;
  }
  // Anything beyond the whole range lands at an end; the cast below would be undefined.
  constexpr double kSpan = static_cast<double>(DateTime::kMaxMicros) + 1.0;
  // MaxValue and MinValue are unspecified, so the kind of t is put back on the result. Infinite
  // amounts end here too.
  if (micros >= kSpan) return DateTime::MaxValue().SpecifyKind(t.Kind());
  if (micros <= -kSpan) return DateTime::MinValue().SpecifyKind(t.Kind());
  return t.AddMicros(static_cast<int64_t>(micros));
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, DateTimeKind kind)
    : kind_(kind) {
  // On failure micros_ keeps its initial 0 but kind_ is already set, so a bad UTC date becomes
  // 0001-01-01 in UTC.
  if (auto t = TryCreate(year, month, day, hour, minute, second, 0, kind)) {
    micros_ = t->micros_;
    return;
  }
  Debug::LogError("DateTime: no such date and time " + std::to_string(year) + "-" + std::to_string(month) +
                  "-" + std::to_string(day) + " " + std::to_string(hour) + ":" + std::to_string(minute) +
                  ":" + std::to_string(second) + "; using 0001-01-01");
}

std::optional<DateTime> DateTime::TryCreate(int year, int month, int day, int hour, int minute, int second,
                                            int microsecond, DateTimeKind kind) {
  // These bounds come before the chrono types are built, because chrono's month and day only hold
  // small values and could turn a large number into a valid one.
  if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > 31) return std::nullopt;
  const chr::year_month_day ymd{chr::year{year}, chr::month{static_cast<unsigned>(month)},
                                chr::day{static_cast<unsigned>(day)}};
  // Catches days that the month lacks, such as 30 February, or 29 February outside a leap year.
  if (!ymd.ok()) return std::nullopt;
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59) return std::nullopt;
  if (microsecond < 0 || microsecond >= kMicrosPerSecond) return std::nullopt;
  const int64_t micros = DaysFromCivil(year, month, day) * kMicrosPerDay + hour * kMicrosPerHour +
                         minute * kMicrosPerMinute + second * kMicrosPerSecond + microsecond;
  return DateTime(micros, kind);
}

DateTime DateTime::FromMicros(int64_t micros, DateTimeKind kind) { return DateTime(Clamp(micros), kind); }

DateTime DateTime::FromUnixMicros(int64_t unixMicros, DateTimeKind kind) {
  // The epoch is the base and the caller's value the delta, so even an extreme int64_t ends at a
  // limit instead of overflowing.
  return DateTime(SaturatingAdd(kUnixEpochMicros, unixMicros), kind);
}

DateTime DateTime::MinValue() { return DateTime(0, DateTimeKind::Unspecified); }
DateTime DateTime::MaxValue() { return DateTime(kMaxMicros, DateTimeKind::Unspecified); }

int DateTime::Year() const { return static_cast<int>(CivilFromMicros(micros_).year()); }
int DateTime::Month() const {
  return static_cast<int>(static_cast<unsigned>(CivilFromMicros(micros_).month()));
}
int DateTime::Day() const { return static_cast<int>(static_cast<unsigned>(CivilFromMicros(micros_).day())); }
int DateTime::Hour() const { return static_cast<int>(TimeOfDay(micros_) / kMicrosPerHour); }
int DateTime::Minute() const {
  // For 13:45:30 the remainder after whole hours is 45 min 30 s, and the division drops the
  // seconds to give 45.
  return static_cast<int>(TimeOfDay(micros_) % kMicrosPerHour / kMicrosPerMinute);
}
int DateTime::Second() const {
  return static_cast<int>(TimeOfDay(micros_) % kMicrosPerMinute / kMicrosPerSecond);
}
// A day is a whole number of seconds, so the time of day need not be split off first.
int DateTime::Microsecond() const { return static_cast<int>(micros_ % kMicrosPerSecond); }

engine::DayOfWeek DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<engine::DayOfWeek>((micros_ / kMicrosPerDay + 1) % 7);
}

DateTime DateTime::Date() const { return DateTime(micros_ - TimeOfDay(micros_), kind_); }

DateTime DateTime::AddMicros(int64_t micros) const { return DateTime(SaturatingAdd(micros_, micros), kind_); }
DateTime DateTime::AddSeconds(double seconds) const { return AddScaled(*this, seconds, kMicrosPerSecond); }
DateTime DateTime::AddMinutes(double minutes) const { return AddScaled(*this, minutes, kMicrosPerMinute); }
DateTime DateTime::AddHours(double hours) const { return AddScaled(*this, hours, kMicrosPerHour); }
DateTime DateTime::AddDays(double days) const { return AddScaled(*this, days, kMicrosPerDay); }

std::pair<int64_t, int64_t> DateTime::Comparable(const DateTime& a, const DateTime& b) {
  // An unspecified value never counts as mixed, so its reading is compared unchanged against
  // either other kind.
  const bool mixed = (a.kind_ == DateTimeKind::Local && b.kind_ == DateTimeKind::Utc) ||
                     (a.kind_ == DateTimeKind::Utc && b.kind_ == DateTimeKind::Local);
  if (!mixed) return {a.micros_, b.micros_};
  return {a.ToUniversalTime().micros_, b.ToUniversalTime().micros_};
}

bool DateTime::operator==(const DateTime& other) const {
  const auto [a, b] = Comparable(*this, other);
  return a == b;
}

std::strong_ordering DateTime::operator<=>(const DateTime& other) const {
  const auto [a, b] = Comparable(*this, other);
  return a <=> b;
}

double DateTime::SecondsSince(const DateTime& earlier) const {
  const auto [a, b] = Comparable(*this, earlier);
  // The subtraction is done in integers, so no precision is lost on the large counts before the
  // difference becomes a double.
  return static_cast<double>(a - b) / static_cast<double>(kMicrosPerSecond);
}

DateTime DateTime::ToLocalTime() const {
  if (kind_ == DateTimeKind::Local) return *this;
  const int offset = Clock::LocalOffsetSeconds(UnixMicros());
  return DateTime(SaturatingAdd(micros_, offset * kMicrosPerSecond), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  // The offset belongs to the UTC instant we are looking for; one refinement step finds it except
  // for local times that a daylight-saving jump skips or repeats, where either answer is fair.
  const int guess = Clock::LocalOffsetSeconds(UnixMicros());
  // Example: a zone falls from +2 h to +1 h at 01:00 UTC and the local reading is 01:30. Read as
  // UTC it gives a guess of +1 h; the offset at 00:30 UTC is +2 h, so the result is 23:30 UTC the
  // day before.
  const int offset = Clock::LocalOffsetSeconds(UnixMicros() - guess * kMicrosPerSecond);
  return DateTime(SaturatingAdd(micros_, -offset * kMicrosPerSecond), DateTimeKind::Utc);
}

}  // namespace engine
