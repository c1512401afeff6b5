/*
 * Checks how DateTimeText turns text into DateTime values and DateTime values into text. The tests
 * walk tables of cases: one table pairs texts with the fields they must give or with no result,
 * the others go from a value to its text and back, or from a text with a zone to its UTC instant.
 * Tests that depend on the device's zone replace the local offset in Clock, which is shared static
 * state, and the fixture puts it back after each of them. Results are compared as text where the
 * kind matters, and as instants where it does not.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "engine/io/DateTime.h"
#include "engine/io/Clock.h"
#include "engine/io/DateTimeText.h"

using engine::DateTime;
using engine::DateTimeKind;
using engine::DateTimeText;

namespace {

// The fields a text must give, with the kind last. The fraction is in microseconds: ".5" is
// 500000, and the seventh digit of ".1234567" is cut, which leaves 123456.
struct Expected {
  int year, month, day, hour, minute, second, micros;
  DateTimeKind kind;
};

// Includes the kind, so comparing two descriptions also catches a wrong kind. Comparing the values
// themselves would not do: a Local value and the Utc value of the same instant count as equal
// further down.
std::string Describe(const DateTime& t) {
  char b[64];
  std::snprintf(b, sizeof b, "%04d-%02d-%02d %02d:%02d:%02d.%06d kind %d", t.Year(), t.Month(), t.Day(),
                t.Hour(), t.Minute(), t.Second(), t.Microsecond(), static_cast<int>(t.Kind()));
  return b;
}

// Builds the value through TryCreate and uses the result unchecked, so the fields in a table row
// must form a real date and time.
std::string Describe(const Expected& e) {
  return Describe(*DateTime::TryCreate(e.year, e.month, e.day, e.hour, e.minute, e.second, e.micros, e.kind));
}

constexpr auto U = DateTimeKind::Unspecified;
constexpr auto L = DateTimeKind::Local;
constexpr auto Z = DateTimeKind::Utc;

// Reads each text and compares fields and kind, or checks that nothing was read.
TEST(DateTimeTextTest, ReadsTheStoredFormsAndRejectsTheRest) {
  struct Case {
    const char* text;
    // The kind of the result when the text names no zone. A zone in the text wins: the row ending
    // in "22Z" passes Local and still expects Utc.
    DateTimeKind kindForZoneless;
    std::optional<Expected> expected;  // nullopt: must not read
  };
  // An offset is subtracted to reach UTC and can change the date: 01:00 at +02:00 is 23:00 the day
  // before, and 14:22:22 at -0530 is 19:52:22. On the 12-hour clock 12 AM is hour 0 and 12 PM is
  // hour 12, while hours 0 and 13 with AM or PM are refused.
  const Case cases[] = {
      // The form the game writes, with the hours that 12-hour readers get wrong.
      {"10/22/2018 2:22:22 PM", U, Expected{2018, 10, 22, 14, 22, 22, 0, U}},
      {"10/22/2018 2:22:22 AM", U, Expected{2018, 10, 22, 2, 22, 22, 0, U}},
      {"1/2/2018 12:00:00 AM", U, Expected{2018, 1, 2, 0, 0, 0, 0, U}},
      {"1/2/2018 12:00:00 PM", U, Expected{2018, 1, 2, 12, 0, 0, 0, U}},
      {"1/2/2018 12:30:05 am", U, Expected{2018, 1, 2, 0, 30, 5, 0, U}},
      {"12/31/2018 11:59:59 pm", U, Expected{2018, 12, 31, 23, 59, 59, 0, U}},
      {"10/22/2018 1:00:00 Pm", U, Expected{2018, 10, 22, 13, 0, 0, 0, U}},
      {"10/22/2018 2:22 PM", U, Expected{2018, 10, 22, 14, 22, 0, 0, U}},
      {"10/22/2018 2:22:22PM", U, Expected{2018, 10, 22, 14, 22, 22, 0, U}},
      {"10/22/2018 2:22:22 PM", L, Expected{2018, 10, 22, 14, 22, 22, 0, L}},
      {"  10/22/2018 2:22:22 PM  ", U, Expected{2018, 10, 22, 14, 22, 22, 0, U}},
      {"2/29/2020 1:00:00 PM", U, Expected{2020, 2, 29, 13, 0, 0, 0, U}},
      {"1/1/0001 12:00:00 AM", U, Expected{1, 1, 1, 0, 0, 0, 0, U}},
      {"12/31/9999 11:59:59 PM", U, Expected{9999, 12, 31, 23, 59, 59, 0, U}},
      // 24-hour time and a date alone.
      {"10/22/2018 14:22:22", U, Expected{2018, 10, 22, 14, 22, 22, 0, U}},
      {"10/22/2018 0:05:00", Z, Expected{2018, 10, 22, 0, 5, 0, 0, Z}},
      {"01/02/2018 09:08:07", U, Expected{2018, 1, 2, 9, 8, 7, 0, U}},
      {"10/22/2018 14:22", U, Expected{2018, 10, 22, 14, 22, 0, 0, U}},
      {"10/22/2018", L, Expected{2018, 10, 22, 0, 0, 0, 0, L}},
      // ISO 8601, zoneless and with a zone (which always gives UTC).
      {"2018-10-22T14:22:22", U, Expected{2018, 10, 22, 14, 22, 22, 0, U}},
      {"2018-10-22T14:22:22", L, Expected{2018, 10, 22, 14, 22, 22, 0, L}},
      {"2018-10-22 14:22:22", U, Expected{2018, 10, 22, 14, 22, 22, 0, U}},
      {"2018-10-22T14:22", U, Expected{2018, 10, 22, 14, 22, 0, 0, U}},
      {"2018-10-22T14:22:22.5", U, Expected{2018, 10, 22, 14, 22, 22, 500000, U}},
      {"2018-10-22T14:22:22.1234567", U, Expected{2018, 10, 22, 14, 22, 22, 123456, U}},
      {"2018-10-22", U, Expected{2018, 10, 22, 0, 0, 0, 0, U}},
      {"2018-10-22T14:22:22Z", L, Expected{2018, 10, 22, 14, 22, 22, 0, Z}},
      {"2018-10-22T14:22:22.250Z", U, Expected{2018, 10, 22, 14, 22, 22, 250000, Z}},
      {"2018-10-22T14:22:22+02:00", L, Expected{2018, 10, 22, 12, 22, 22, 0, Z}},
      {"2018-10-22T01:00:00+02:00", U, Expected{2018, 10, 21, 23, 0, 0, 0, Z}},
      {"2018-12-31T23:30:00-01:00", U, Expected{2019, 1, 1, 0, 30, 0, 0, Z}},
      {"2018-10-22T14:22:22-0530", U, Expected{2018, 10, 22, 19, 52, 22, 0, Z}},
      {"2018-10-22T14:22:22+05", U, Expected{2018, 10, 22, 9, 22, 22, 0, Z}},
      {"2018-10-22T14:22:22+14:00", U, Expected{2018, 10, 22, 0, 22, 22, 0, Z}},
      // Unreadable.
      {"", U, std::nullopt},
      {"   ", U, std::nullopt},
      {"garbage", U, std::nullopt},
      {"13/1/2018 1:00:00 PM", U, std::nullopt},
      {"0/10/2018", U, std::nullopt},
      {"2/30/2018", U, std::nullopt},
      {"2/29/2019 1:00:00 PM", U, std::nullopt},
      {"10/22/2018 25:00:00", U, std::nullopt},
      {"10/22/2018 24:00:00", U, std::nullopt},
      {"10/22/2018 13:00:00 PM", U, std::nullopt},
      {"10/22/2018 0:00:00 AM", U, std::nullopt},
      {"10/22/2018 2:60:00 PM", U, std::nullopt},
      {"10/22/2018 2:22:60", U, std::nullopt},
      {"10/22/2018 2:2:2 PM", U, std::nullopt},
      {"10/22/2018 2:22:22 PM extra", U, std::nullopt},
      {"10/22/2018 2:22:22 XM", U, std::nullopt},
      {"10/22/2018 PM", U, std::nullopt},
      {"10/22/18 2:22:22 PM", U, std::nullopt},
      {"10/22/-2018 2:22:22 PM", U, std::nullopt},
      {"10/22/0000", U, std::nullopt},
      {"10/22/2018T14:22:22", U, std::nullopt},
      {"2018-13-01T00:00:00", U, std::nullopt},
      {"2018-10-32", U, std::nullopt},
      {"2018-10-22T24:00:00", U, std::nullopt},
      {"2018-10-22T14:22:22+25:00", U, std::nullopt},
      {"2018-10-22T14:22:22+02:60", U, std::nullopt},
      {"2018-10-22T14:22:22Q", U, std::nullopt},
      {"2018-10-22T", U, std::nullopt},
      {"2018-1-2", U, std::nullopt},
      {"2018-10-22T14:22:22.", U, std::nullopt},
      // Beyond the calendar's ends once moved to UTC.
      {"9999-12-31T23:00:00-02:00", U, std::nullopt},
      {"0001-01-01T00:30:00+01:00", U, std::nullopt},
  };
  for (const auto& c : cases) {
    auto got = DateTimeText::Read(c.text, c.kindForZoneless);
    if (!c.expected) {
      // The message is built only when the check fails, which is just when there is a value to
      // describe.
      EXPECT_FALSE(got.has_value()) << "\"" << c.text << "\" read as " << Describe(*got);
      // Nothing is expected here, so the comparison below would have no value to use.
      continue;
    }
    // Ends the test at once, because the next line uses the value that was read.
    ASSERT_TRUE(got.has_value()) << "\"" << c.text << "\" did not read";
    EXPECT_EQ(Describe(*got), Describe(*c.expected)) << "\"" << c.text << "\"";
  }
}

// Month, day and hour are written without a leading zero, minutes and seconds with two digits and
// the year with four.
TEST(DateTimeTextTest, WritesMonthFirstTwelveHourTextThatReadsBack) {
  struct Case {
    DateTime value;
    const char* text;
  };
  // The rows sit on both sides of midnight and noon, where the hour shown is not simply the hour
  // modulo 12: hour 0 is written as 12 AM, 12 as 12 PM and 13 as 1 PM.
  const Case cases[] = {
      {DateTime(2018, 10, 22, 14, 22, 22), "10/22/2018 2:22:22 PM"},
      {DateTime(2018, 1, 2, 0, 0, 0), "1/2/2018 12:00:00 AM"},
      {DateTime(2018, 1, 2, 0, 59, 59), "1/2/2018 12:59:59 AM"},
      {DateTime(2018, 1, 2, 12, 0, 0), "1/2/2018 12:00:00 PM"},
      {DateTime(2018, 1, 2, 1, 5, 7), "1/2/2018 1:05:07 AM"},
      {DateTime(2018, 1, 2, 11, 59, 59), "1/2/2018 11:59:59 AM"},
      {DateTime(2018, 1, 2, 13, 0, 0), "1/2/2018 1:00:00 PM"},
      {DateTime(2018, 12, 31, 23, 59, 59), "12/31/2018 11:59:59 PM"},
      {DateTime(2020, 2, 29, 9, 9, 9), "2/29/2020 9:09:09 AM"},
      {DateTime(1, 1, 1, 0, 0, 0), "1/1/0001 12:00:00 AM"},
      {DateTime(9999, 12, 31, 23, 59, 59), "12/31/9999 11:59:59 PM"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateTimeText::Write(c.value), c.text);
    // The values have whole seconds, so nothing is lost on the way out and the value read must
    // equal the one written.
    auto back = DateTimeText::Read(DateTimeText::Write(c.value));
    ASSERT_TRUE(back.has_value()) << c.text;
    EXPECT_EQ(*back, c.value) << c.text;
  }
}

TEST(DateTimeTextTest, WritingDropsTheFractionAndAnUnspecifiedValueHasNoZone) {
  // One microsecond short of 2:22:23, so rounding instead of cutting would show in the text.
  const DateTime t = DateTime(2018, 10, 22, 14, 22, 22).AddMicros(999'999);
  EXPECT_EQ(DateTimeText::Write(t), "10/22/2018 2:22:22 PM");
  // The written text has no zone, so the kind has to come from the caller.
  auto back = DateTimeText::Read(DateTimeText::Write(t), DateTimeKind::Local);
  ASSERT_TRUE(back.has_value());
  EXPECT_EQ(*back, DateTime(2018, 10, 22, 14, 22, 22));
  EXPECT_EQ(back->Kind(), DateTimeKind::Local);
}

// Stored instants name their zone, so they read back as the same instant whatever zone the
// device has when they are read.
class DateTimeTextZoneTest : public ::testing::Test {
 protected:
  // The offset function is static and would otherwise stay in force for the tests that follow.
  void TearDown() override { engine::Clock::ResetStatics(); }
  // Fixes the device's zone at an offset in seconds east of UTC, whatever the instant asked about.
  // The offset is captured by value because the function is called after this one has returned.
  static void Zone(int offsetSeconds) {
    engine::Clock::SetLocalOffsetFunction([offsetSeconds](int64_t) { return offsetSeconds; });
  }
};

TEST_F(DateTimeTextZoneTest, UtcAndLocalValuesAreWrittenWithTheirOffset) {
  Zone(2 * 3600);
  struct Case {
    DateTime value;
    const char* text;
  };
  // The same clock time is written with +00:00 for Utc and with the device's offset for Local. The
  // last row is 22:05 UTC on 21 October.
  const Case cases[] = {
      {DateTime(2018, 10, 22, 14, 22, 22, DateTimeKind::Utc), "10/22/2018 2:22:22 PM +00:00"},
      {DateTime(2018, 10, 22, 14, 22, 22, DateTimeKind::Local), "10/22/2018 2:22:22 PM +02:00"},
      {DateTime(2018, 10, 22, 0, 5, 0, DateTimeKind::Local), "10/22/2018 12:05:00 AM +02:00"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DateTimeText::Write(c.value), c.text);
    auto back = DateTimeText::Read(c.text);
    ASSERT_TRUE(back.has_value()) << c.text;
    // Local values come back as Utc: the text keeps the offset but not the fact that it was the
    // device's own.
    EXPECT_EQ(back->Kind(), DateTimeKind::Utc) << c.text;
    EXPECT_EQ(*back, c.value) << c.text;  // the same instant
  }
}

TEST_F(DateTimeTextZoneTest, WriteLocalShowsTheInstantInTheZoneOfThatMoment) {
  // Summer time from 2 o'clock UTC on 28 March 2027: +01:00 before, +02:00 after.
  const int64_t change = DateTime(2027, 3, 28, 1, 0, 0).UnixMicros();
  // The offset depends on the instant: 3600 seconds before the change and 7200 from the change on.
  // The two instants below are one hour apart in UTC but two hours apart on the wall, 1:30 and
  // 3:30, so WriteLocal has to ask for the offset at the instant it writes.
  engine::Clock::SetLocalOffsetFunction([change](int64_t utc) { return utc < change ? 3600 : 7200; });
  EXPECT_EQ(DateTimeText::WriteLocal(DateTime(2027, 3, 28, 0, 30, 0, DateTimeKind::Utc)), "3/28/2027 1:30:00 AM +01:00");
  EXPECT_EQ(DateTimeText::WriteLocal(DateTime(2027, 3, 28, 1, 30, 0, DateTimeKind::Utc)), "3/28/2027 3:30:00 AM +02:00");
  Zone(-11 * 3600);
  // Eleven hours back from 5:00 UTC on 1 January is 6 PM on the last day of the year before.
  const DateTime instant(2027, 1, 1, 5, 0, 0, DateTimeKind::Utc);
  const std::string text = DateTimeText::WriteLocal(instant);
  EXPECT_EQ(text, "12/31/2026 6:00:00 PM -11:00");
  Zone(14 * 3600);  // the device moved to the other side of the date line: the same instant
  EXPECT_EQ(*DateTimeText::Read(text), instant);
}

TEST_F(DateTimeTextZoneTest, MonthFirstTextsTakeAZoneAfterTheTime) {
  struct Case {
    const char* text;
    std::optional<DateTime> utc;
  };
  // For example, 8:30 PM at +05:30 is 15:00 UTC. An offset of +14:00 still reads but +15:00 does
  // not, and of the zone names here "Z" and "UTC" read while "CET" is refused.
  const Case cases[] = {
      {"3/10/2027 3:00:00 PM +01:00", DateTime(2027, 3, 10, 14, 0, 0, DateTimeKind::Utc)},
      {"3/10/2027 15:00 +0100", DateTime(2027, 3, 10, 14, 0, 0, DateTimeKind::Utc)},
      {"3/10/2027 2:00:00 PM Z", DateTime(2027, 3, 10, 14, 0, 0, DateTimeKind::Utc)},
      {"3/10/2027 2:00:00 PM UTC", DateTime(2027, 3, 10, 14, 0, 0, DateTimeKind::Utc)},
      {"3/10/2027 8:30:00 PM +05:30", DateTime(2027, 3, 10, 15, 0, 0, DateTimeKind::Utc)},
      {"1/1/2027 1:00:00 AM +14:00", DateTime(2026, 12, 31, 11, 0, 0, DateTimeKind::Utc)},
      {"3/10/2027 2:00:00 PM +15:00", std::nullopt},
      {"3/10/2027 2:00:00 PM +01:00 extra", std::nullopt},
      {"3/10/2027 2:00:00 PM CET", std::nullopt},
  };
  for (const auto& c : cases) {
    auto read = DateTimeText::Read(c.text);
    // Compares presence first, so unreadable rows are checked too and the value below is there
    // whenever one is expected.
    ASSERT_EQ(read.has_value(), c.utc.has_value()) << c.text;
    if (c.utc) {
      EXPECT_EQ(*read, *c.utc) << c.text;
    }
  }
}

}  // namespace
