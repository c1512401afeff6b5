#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/io/DateTime.h"

namespace engine {

// The one writer and reader of stored date-time texts.
//
// Write gives month-first 12-hour text without zone and without leading zeros on month, day and
// hour: "10/22/2018 2:22:22 PM" (12 AM is midnight, 12 PM noon). Fractions of a second are dropped.
//
// Read takes, with spaces allowed around:
//   "10/22/2018 2:22:22 PM"  12-hour, AM/PM in any case, seconds optional
//   "10/22/2018 14:22:22"    24-hour, seconds optional
//   "10/22/2018"             a date alone is midnight
//   "2018-10-22T14:22:22"    ISO 8601, 'T' or a space, optional seconds and fraction,
//   "2018-10-22T14:22:22Z", "...+02:00", "...-0530"  with a zone, converted to UTC
//   "2018-10-22"
// A text without zone gets kindForZoneless. Anything else (a month 13, 30 February, hour 25,
// "13:00 PM", trailing words) is nullopt, and the caller decides what to log.
class DateTimeText {
 public:
  static std::string Write(const DateTime& value);
  static std::optional<DateTime> Read(std::string_view text,
                                      DateTimeKind kindForZoneless = DateTimeKind::Unspecified);
};

}  // namespace engine
