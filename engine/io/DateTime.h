#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <utility>

namespace engine {

enum class DateTimeKind { Unspecified, Utc, Local };

enum class DayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A calendar date and time of day, from 0001-01-01 00:00:00 to 9999-12-31 23:59:59.999999, with
// a kind saying whether it is device local time, UTC or unknown. The value is held as
// microseconds since 0001-01-01 00:00:00 (proleptic Gregorian calendar).
//
// Comparisons and differences are between instants: a local value and a UTC value are compared
// after the local one is moved to UTC with the device's offset for it, so 14:00 at UTC+2 equals
// 12:00 UTC. Values of the same kind, and unspecified ones, compare as their readings stand.
// Arithmetic that would leave the range stops at its end.
class DateTime {
 public:
  static constexpr int64_t kMicrosPerSecond = 1'000'000;
  static constexpr int64_t kMicrosPerDay = 86'400 * kMicrosPerSecond;
  static constexpr int64_t kMaxMicros = 3'652'059 * kMicrosPerDay - 1;  // 9999-12-31 23:59:59.999999
  static constexpr int64_t kUnixEpochMicros = 719'162 * kMicrosPerDay;  // 1970-01-01 00:00:00

  // 0001-01-01 00:00:00, unspecified.
  DateTime() = default;
  // Parts out of range (month 13, 30 February, hour 24...) are logged and give 0001-01-01.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);
  // nullopt for parts out of range; microsecond is 0..999999.
  static std::optional<DateTime> TryCreate(int year, int month, int day, int hour, int minute, int second,
                                           int microsecond = 0,
                                           DateTimeKind kind = DateTimeKind::Unspecified);
  static DateTime FromMicros(int64_t micros, DateTimeKind kind = DateTimeKind::Unspecified);
  static DateTime FromUnixMicros(int64_t unixMicros, DateTimeKind kind = DateTimeKind::Unspecified);
  static DateTime MinValue();
  static DateTime MaxValue();

  int64_t Micros() const { return micros_; }
  int64_t UnixMicros() const { return micros_ - kUnixEpochMicros; }
  DateTimeKind Kind() const { return kind_; }
  DateTime SpecifyKind(DateTimeKind kind) const { return FromMicros(micros_, kind); }

  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const;
  int Minute() const;
  int Second() const;
  int Microsecond() const;
  engine::DayOfWeek DayOfWeek() const;
  // The same day at midnight, same kind.
  DateTime Date() const;

  DateTime AddMicros(int64_t micros) const;
  DateTime AddSeconds(double seconds) const;
  DateTime AddMinutes(double minutes) const;
  DateTime AddHours(double hours) const;
  DateTime AddDays(double days) const;
  // (*this - earlier) in seconds; negative when *this is the earlier one. Between a local and a
  // UTC value this is the time that passed between the two instants.
  double SecondsSince(const DateTime& earlier) const;

  // Local stays as it is; UTC and unspecified values are taken as UTC and moved to device local
  // time with the offset Clock gives for that instant.
  DateTime ToLocalTime() const;
  // UTC stays as it is; local and unspecified values are taken as device local time.
  DateTime ToUniversalTime() const;

  bool operator==(const DateTime& other) const;
  std::strong_ordering operator<=>(const DateTime& other) const;

 private:
  DateTime(int64_t micros, DateTimeKind kind) : micros_(micros), kind_(kind) {}
  // The two values' readings, the local one moved to UTC when exactly one of them is local and the
  // other UTC.
  static std::pair<int64_t, int64_t> Comparable(const DateTime& a, const DateTime& b);

  int64_t micros_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine
