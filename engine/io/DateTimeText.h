#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "engine/io/DateTime.h"

namespace engine {

// The one writer and reader of stored date-time texts.
//
// Write gives month-first 12-hour text without leading zeros on month, day and hour, followed by
// the offset from UTC the reading is in: "10/22/2018 2:22:22 PM +02:00" (12 AM is midnight, 12 PM
// noon). A stored time names its zone, so it means the same instant after a change of summer
// time or of the device's zone. Only a value of unspecified kind is written without one, as
// texts were before: "10/22/2018 2:22:22 PM". Fractions of a second are dropped.
//
// Read takes, with spaces allowed around:
//   "10/22/2018 2:22:22 PM"  12-hour, AM/PM in any case, seconds optional
//   "10/22/2018 2:22:22 PM +02:00", "... -0530", "... Z", "... UTC"  with a zone, converted to UTC
//   "10/22/2018 14:22:22"    24-hour, seconds optional
//   "10/22/2018"             a date alone is midnight
//   "2018-10-22T14:22:22"    ISO 8601, 'T' or a space, optional seconds and fraction,
//   "2018-10-22T14:22:22Z", "...+02:00", "...-0530"  with a zone, converted to UTC
//   "2018-10-22"
// A text without zone gets kindForZoneless. Anything else (a month 13, 30 February, hour 25,
// "13:00 PM", trailing words) is nullopt, and the caller decides what to log.
class DateTimeText {
 public:
  // UTC values are written with "+00:00", local ones with their offset.
  static std::string Write(const DateTime& value);
  // The instant in the device's local time, with the exact offset of that instant.
  static std::string WriteLocal(const DateTime& instant);
  static std::optional<DateTime> Read(std::string_view text,
                                      DateTimeKind kindForZoneless = DateTimeKind::Unspecified);
};

}  // namespace engine
