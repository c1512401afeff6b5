/*
 * Pins down the calendar arithmetic of DateTime and its conversions between local time and UTC
 * through Clock. The first tests use plain values: building, refusing, adding, clamping and
 * comparing. The zone tests then replace Clock's offset function or time source, which are shared
 * static state, so their fixture resets Clock before and after each test. The last fixture leaves
 * Clock on its default and steers it through the TZ environment variable instead, restoring the
 * old value afterwards.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/LogCapture.h"
#include "engine/io/Clock.h"
#include "engine/io/DateTime.h"

using engine::Clock;
using engine::DateTime;
using engine::DateTimeKind;
using engine::DayOfWeek;

namespace {

constexpr int64_t kSecond = DateTime::kMicrosPerSecond;
constexpr int kHour = 3600;

TEST(DateTimeTest, PartsComeBackAsGiven) {
  const DateTime t(2018, 10, 22, 14, 22, 22, DateTimeKind::Local);
  EXPECT_EQ(t.Year(), 2018);
  EXPECT_EQ(t.Month(), 10);
  EXPECT_EQ(t.Day(), 22);
  EXPECT_EQ(t.Hour(), 14);
  EXPECT_EQ(t.Minute(), 22);
  EXPECT_EQ(t.Second(), 22);
  EXPECT_EQ(t.Microsecond(), 0);
  EXPECT_EQ(t.Kind(), DateTimeKind::Local);
  EXPECT_EQ(DateTime(1970, 1, 1).UnixMicros(), 0);
  // The count is 17826 whole days after 1970-01-01, or 1540166400 seconds, plus 51742 seconds for
  // 14:22:22.
  EXPECT_EQ(DateTime(2018, 10, 22, 14, 22, 22).UnixMicros(), 1540218142 * kSecond);
  EXPECT_EQ(DateTime::FromUnixMicros(1540218142 * kSecond), DateTime(2018, 10, 22, 14, 22, 22));
  EXPECT_EQ(DateTime::MaxValue().Year(), 9999);
  EXPECT_EQ(DateTime::MaxValue().Microsecond(), 999999);
  EXPECT_EQ(DateTime::MaxValue().Date(), DateTime(9999, 12, 31));
}

TEST(DateTimeTest, ImpossiblePartsAreRefused) {
  struct Case {
    int y, mo, d, h, mi, s, us;
  };
  // Each row breaks one rule, mostly by one step past a limit. 1900 has no 29 February because a
  // century year is a leap year only when 400 divides it, which is why 2000 is accepted further
  // down.
  const Case cases[] = {
      {0, 1, 1, 0, 0, 0, 0},     {10000, 1, 1, 0, 0, 0, 0},      {2018, 0, 1, 0, 0, 0, 0},
      {2018, 13, 1, 0, 0, 0, 0}, {2018, 2, 29, 0, 0, 0, 0},      {1900, 2, 29, 0, 0, 0, 0},
      {2018, 4, 31, 0, 0, 0, 0}, {2018, 1, 0, 0, 0, 0, 0},       {2018, 1, 1, 24, 0, 0, 0},
      {2018, 1, 1, -1, 0, 0, 0}, {2018, 1, 1, 0, 60, 0, 0},      {2018, 1, 1, 0, 0, 60, 0},
      {2018, 1, 1, 0, 0, 0, -1}, {2018, 1, 1, 0, 0, 0, 1000000},
  };
  for (const auto& c : cases) {
    EXPECT_FALSE(DateTime::TryCreate(c.y, c.mo, c.d, c.h, c.mi, c.s, c.us).has_value())
        << c.y << "-" << c.mo << "-" << c.d << " " << c.h << ":" << c.mi << ":" << c.s << "." << c.us;
  }
  EXPECT_TRUE(DateTime::TryCreate(2000, 2, 29, 23, 59, 59, 999999).has_value());

  auto log = std::make_shared<engine::LogCapture>();
  engine::Debug::AddSink(log);
  // Unlike TryCreate, the constructor has no empty result to return. It logs the bad parts and
  // falls back to MinValue, yet keeps the kind it was given.
  const DateTime bad(2018, 2, 30, 10, 0, 0, DateTimeKind::Utc);
  engine::Debug::RemoveSink(log);
  EXPECT_EQ(bad, DateTime::MinValue());
  EXPECT_EQ(bad.Kind(), DateTimeKind::Utc);
  EXPECT_TRUE(log->Contains("no such date and time 2018-2-30"));
}

TEST(DateTimeTest, ArithmeticCrossesDaysMonthsAndLeapYears) {
  const DateTime t(2020, 2, 28, 23, 30, 0, DateTimeKind::Utc);
  EXPECT_EQ(t.AddHours(1), DateTime(2020, 2, 29, 0, 30, 0));
  EXPECT_EQ(t.AddDays(2), DateTime(2020, 3, 1, 23, 30, 0));
  // 366 days are needed to reach the same date in 2021, because 29 February 2020 lies between.
  EXPECT_EQ(t.AddDays(366), DateTime(2021, 2, 28, 23, 30, 0));
  // Going back 59 days uses up 28 to reach 31 January and 31 more to reach 31 December.
  EXPECT_EQ(t.AddSeconds(-86400.0 * 59), DateTime(2019, 12, 31, 23, 30, 0));
  // Half an hour after 23:30 is midnight, which carries into the next day. The expected value has
  // another kind, but equality ignores kinds.
  EXPECT_EQ(t.AddMinutes(30), DateTime(2020, 2, 29));
  EXPECT_EQ(t.AddSeconds(0.25).Microsecond(), 250000);
  EXPECT_EQ(t.AddHours(1).Kind(), DateTimeKind::Utc);
  EXPECT_DOUBLE_EQ(t.AddSeconds(90.5).SecondsSince(t), 90.5);
  EXPECT_DOUBLE_EQ(t.SecondsSince(t.AddDays(1)), -86400.0);
}

TEST(DateTimeTest, ArithmeticStopsAtTheEndsOfTheCalendar) {
  const DateTime t(2018, 1, 1, 0, 0, 0, DateTimeKind::Local);
  // Ten million days are more than 27000 years, so both directions run off a calendar that spans
  // the years 1 to 9999.
  EXPECT_EQ(t.AddDays(-1e7), DateTime::MinValue());
  EXPECT_EQ(t.AddDays(1e7), DateTime::MaxValue());
  // This many seconds cannot be held as 64-bit microseconds, and converting an out-of-range double
  // to an integer is undefined in C++. The limit has to be applied while the amount is still a
  // double.
  EXPECT_EQ(t.AddSeconds(1e300), DateTime::MaxValue());
  EXPECT_EQ(t.AddDays(1e7).Kind(), DateTimeKind::Local);
  // A plain signed addition would overflow here, so the clamp cannot simply add first and compare
  // afterwards.
  EXPECT_EQ(DateTime::MaxValue().AddMicros(INT64_MAX), DateTime::MaxValue());
  EXPECT_EQ(DateTime::MinValue().AddMicros(INT64_MIN), DateTime::MinValue());
  EXPECT_EQ(DateTime::FromMicros(-5), DateTime::MinValue());
}

TEST(DateTimeTest, DayOfWeekAndDate) {
  // The rows cover both ends of the calendar, a leap day, and a time one second before midnight,
  // which must still count as the same day.
  struct Case {
    DateTime day;
    DayOfWeek expected;
  };
  const Case cases[] = {
      {DateTime(1, 1, 1), DayOfWeek::Monday},
      {DateTime(1970, 1, 1), DayOfWeek::Thursday},
      {DateTime(2000, 1, 1), DayOfWeek::Saturday},
      {DateTime(2018, 10, 22, 23, 59, 59), DayOfWeek::Monday},
      {DateTime(2024, 2, 29), DayOfWeek::Thursday},
      {DateTime(2018, 10, 28), DayOfWeek::Sunday},
      {DateTime(9999, 12, 31, 12, 0, 0), DayOfWeek::Friday},
  };
  for (const auto& c : cases)
    EXPECT_EQ(c.day.DayOfWeek(), c.expected) << c.day.Year() << "-" << c.day.Month();

  // The 5 microseconds make sure Date drops the fraction too, not just hours, minutes and seconds.
  const DateTime t = DateTime(2018, 10, 22, 14, 22, 22, DateTimeKind::Local).AddMicros(5);
  EXPECT_EQ(t.Date(), DateTime(2018, 10, 22));
  EXPECT_EQ(t.Date().Kind(), DateTimeKind::Local);
}

// Equality, ordering and SecondsSince compare the written clock reading without any zone
// conversion, so 10:00 local equals 10:00 UTC even where the two are different instants.
TEST(DateTimeTest, ComparisonsUseTheValueAsItStandsWhateverTheKind) {
  const DateTime local(2018, 10, 22, 10, 0, 0, DateTimeKind::Local);
  const DateTime utc(2018, 10, 22, 10, 0, 0, DateTimeKind::Utc);
  EXPECT_EQ(local, utc);
  EXPECT_LT(local, utc.AddSeconds(1));
  EXPECT_GT(local.AddMicros(1), utc);
  EXPECT_DOUBLE_EQ(local.SecondsSince(utc), 0.0);
}

// Conversions with a zone the test controls.
class DateTimeZoneTest : public ::testing::Test {
 protected:
  void SetUp() override { Clock::ResetStatics(); }
  void TearDown() override { Clock::ResetStatics(); }
  // The offset is in seconds to add to UTC, positive east of Greenwich. The lambda ignores the
  // instant it is asked about, so this zone has no summer time.
  void FixedOffset(int seconds) {
    Clock::SetLocalOffsetFunction([seconds](int64_t) { return seconds; });
  }
};

TEST_F(DateTimeZoneTest, UnspecifiedCountsAsUtcGoingLocalAndAsLocalGoingUtc) {
  FixedOffset(2 * kHour);
  // With a +2 h offset, 23:00 taken as UTC becomes 01:00 on the 23rd, and 23:00 taken as local
  // becomes 21:00 on the 22nd. A value already of the target kind keeps its reading. The
  // unspecified row therefore moves in both directions.
  struct Case {
    const char* name;
    DateTimeKind kind;
    int localHour, localDay;  // ToLocalTime
    int utcHour, utcDay;      // ToUniversalTime
  };
  // All from 2018-10-22 23:00.
  const Case cases[] = {
      {"utc", DateTimeKind::Utc, 1, 23, 23, 22},
      {"local", DateTimeKind::Local, 23, 22, 21, 22},
      {"unspecified", DateTimeKind::Unspecified, 1, 23, 21, 22},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const DateTime t(2018, 10, 22, 23, 0, 0, c.kind);
    const DateTime local = t.ToLocalTime();
    EXPECT_EQ(local.Kind(), DateTimeKind::Local);
    EXPECT_EQ(local.Hour(), c.localHour);
    EXPECT_EQ(local.Day(), c.localDay);
    const DateTime utc = t.ToUniversalTime();
    EXPECT_EQ(utc.Kind(), DateTimeKind::Utc);
    EXPECT_EQ(utc.Hour(), c.utcHour);
    EXPECT_EQ(utc.Day(), c.utcDay);
  }
}

TEST_F(DateTimeZoneTest, NegativeOffsetsAndRoundTrips) {
  // An offset of -5:30 takes 02:00 on 1 January back to 20:30 on the last day of the previous
  // year, so the year has to borrow as well.
  FixedOffset(-(5 * kHour + 30 * 60));
  const DateTime utc(2018, 1, 1, 2, 0, 0, DateTimeKind::Utc);
  EXPECT_EQ(utc.ToLocalTime(), DateTime(2017, 12, 31, 20, 30, 0));
  EXPECT_EQ(utc.ToLocalTime().ToUniversalTime(), utc);
  EXPECT_EQ(utc.ToLocalTime().ToUniversalTime().Kind(), DateTimeKind::Utc);
}

TEST_F(DateTimeZoneTest, LocalToUtcUsesTheOffsetInForceAtThatInstant) {
  // Summer time starts at 2018-03-25 01:00 UTC: +1 h before, +2 h after.
  const int64_t change = DateTime(2018, 3, 25, 1, 0, 0).UnixMicros();
  // The function receives a UTC instant, but ToUniversalTime starts from a local reading, so it
  // has to work out which offset applies. Looking up 01:30 local as if it were UTC would land
  // after the change and pick +2 h, giving 23:30 the day before instead of 00:30.
  Clock::SetLocalOffsetFunction([change](int64_t utc) { return utc < change ? kHour : 2 * kHour; });
  struct Case {
    DateTime local;
    DateTime utc;
  };
  const Case cases[] = {
      {DateTime(2018, 3, 25, 1, 30, 0, DateTimeKind::Local), DateTime(2018, 3, 25, 0, 30, 0)},
      {DateTime(2018, 3, 25, 3, 30, 0, DateTimeKind::Local), DateTime(2018, 3, 25, 1, 30, 0)},
      {DateTime(2018, 7, 1, 12, 0, 0, DateTimeKind::Local), DateTime(2018, 7, 1, 10, 0, 0)},
      {DateTime(2018, 1, 1, 12, 0, 0, DateTimeKind::Local), DateTime(2018, 1, 1, 11, 0, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.local.ToUniversalTime(), c.utc) << c.local.Hour() << ":" << c.local.Minute();
    // SpecifyKind relabels the value without moving it. No row uses a local time from 02:00 up to
    // 03:00, since the clock skips that hour and no instant maps to it.
    EXPECT_EQ(c.utc.SpecifyKind(DateTimeKind::Utc).ToLocalTime(), c.local) << c.local.Hour();
  }
}

TEST_F(DateTimeZoneTest, ClockNowComesFromTheInjectedSource) {
  const int64_t fixed = DateTime(2018, 10, 22, 14, 22, 22).UnixMicros();
  // Now is frozen, so the local reading is exactly the injected 14:22:22 plus three hours.
  Clock::SetSource([fixed] { return fixed; });
  FixedOffset(3 * kHour);
  EXPECT_EQ(Clock::NowUtc(), DateTime(2018, 10, 22, 14, 22, 22));
  EXPECT_EQ(Clock::NowUtc().Kind(), DateTimeKind::Utc);
  EXPECT_EQ(Clock::NowLocal(), DateTime(2018, 10, 22, 17, 22, 22));
  EXPECT_EQ(Clock::NowLocal().Kind(), DateTimeKind::Local);

  Clock::ResetStatics();
  EXPECT_NE(Clock::NowUtc(), DateTime(2018, 10, 22, 14, 22, 22));
  // After the reset the real clock answers again, so this relies on the machine's date being set
  // to 2024 or later.
  EXPECT_GE(Clock::NowUtc().Year(), 2024);
}

// The default zone is the C library's, so TZ decides it.
class SystemZoneTest : public DateTimeZoneTest {
 protected:
  void SetUp() override {
    DateTimeZoneTest::SetUp();
    if (const char* tz = std::getenv("TZ")) saved_ = tz;
  }
  void TearDown() override {
    if (saved_) {
      setenv("TZ", saved_->c_str(), 1);
    } else {
      unsetenv("TZ");
    }
    // The C library keeps its own parsed copy of the zone, so changing the variable has no
    // dependable effect until tzset reads it again.
    tzset();
    DateTimeZoneTest::TearDown();
  }
  void UseZone(const char* tz) {
    setenv("TZ", tz, 1);
    tzset();
  }
  // Empty means TZ was not set at all, which TearDown must restore by unsetting it; an empty TZ is
  // a different setting.
  std::optional<std::string> saved_;
};

TEST_F(SystemZoneTest, DefaultOffsetFollowsTheLocalZoneAndItsSummerTime) {
  // POSIX zone strings count hours west of Greenwich, so CET-1 is one hour ahead of UTC. Summer
  // time runs from the last Sunday in March to the last Sunday in October, where it ends at 03:00.
  UseZone("CET-1CEST,M3.5.0,M10.5.0/3");
  EXPECT_EQ(Clock::LocalOffsetSeconds(DateTime(2018, 1, 15, 12, 0, 0).UnixMicros()), kHour);
  EXPECT_EQ(Clock::LocalOffsetSeconds(DateTime(2018, 7, 15, 12, 0, 0).UnixMicros()), 2 * kHour);
  EXPECT_EQ(DateTime(2018, 7, 15, 12, 0, 0, DateTimeKind::Utc).ToLocalTime().Hour(), 14);
  // The name is in angle brackets because it contains a sign and digits. The 3:30 after it means
  // west, giving -12600 seconds.
  UseZone("<-0330>3:30");
  EXPECT_EQ(Clock::LocalOffsetSeconds(0), -(3 * kHour + 30 * 60));
  UseZone("UTC0");
  // Year 1 lies far before 1970, so the count passed in is a large negative number and must still
  // give an offset.
  EXPECT_EQ(Clock::LocalOffsetSeconds(DateTime(1, 1, 1).UnixMicros()), 0);
}

}  // namespace
