#include "engine/io/DateTimeText.h"

#include <cctype>
#include <cstdio>

namespace engine {
namespace {

// Written by hand rather than with date::parse: its "%I ... %p" reads "2:22:22 PM" as 02:22:22,
// and it takes years like "-2018" or "18" and offsets like "+25:00". This one accepts exactly the
// forms listed in the header.
class Scanner {
 public:
  explicit Scanner(std::string_view text) : text_(text) {}

  bool AtEnd() const { return pos_ == text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }

  bool Take(char c) {
    if (Peek() != c) return false;
    ++pos_;
    return true;
  }

  // Between minDigits and maxDigits decimal digits.
  bool Number(int minDigits, int maxDigits, int& value) {
    int count = 0;
    value = 0;
    while (count < maxDigits && std::isdigit(static_cast<unsigned char>(Peek()))) {
      value = value * 10 + (text_[pos_++] - '0');
      ++count;
    }
    return count >= minDigits;
  }

  // A fraction after the decimal point, kept to the microsecond.
  bool Fraction(int& micros) {
    int digits = 0;
    micros = 0;
    while (std::isdigit(static_cast<unsigned char>(Peek()))) {
      if (digits < 6) micros = micros * 10 + (Peek() - '0');
      ++digits;
      ++pos_;
    }
    for (int d = digits; d < 6; ++d) micros *= 10;
    return digits > 0 && digits <= 9;
  }

  int SkipSpaces() {
    int count = 0;
    while (Peek() == ' ' || Peek() == '\t') {
      ++pos_;
      ++count;
    }
    return count;
  }

  // The exact word, case as given.
  bool TakeWord(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  // "AM"/"PM" in any case; isPm tells which.
  bool Meridiem(bool& isPm) {
    if (text_.size() - pos_ < 2) return false;
    const char a = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_])));
    const char m = static_cast<char>(std::toupper(static_cast<unsigned char>(text_[pos_ + 1])));
    if ((a != 'A' && a != 'P') || m != 'M') return false;
    isPm = a == 'P';
    pos_ += 2;
    return true;
  }

 private:
  std::string_view text_;
  size_t pos_ = 0;
};

struct Parts {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0, micros = 0;
  bool hasZone = false;
  int zoneSeconds = 0;
};

// "H:MM[:SS[.fff]]"; hourDigits is 1..2 for the month-first form, exactly 2 for ISO.
bool ReadClock(Scanner& in, int minHourDigits, Parts& p) {
  if (!in.Number(minHourDigits, 2, p.hour) || !in.Take(':') || !in.Number(2, 2, p.minute)) return false;
  if (in.Take(':')) {
    if (!in.Number(2, 2, p.second)) return false;
    if (in.Take('.') && !in.Fraction(p.micros)) return false;
  }
  return true;
}

bool ReadZone(Scanner& in, Parts& p) {
  if (in.Take('Z') || in.Take('z')) {
    p.hasZone = true;
    return true;
  }
  const char sign = in.Peek();
  if (sign != '+' && sign != '-') return true;  // no zone
  in.Take(sign);
  int hours = 0, minutes = 0;
  if (!in.Number(2, 2, hours)) return false;
  if (in.Take(':')) {
    if (!in.Number(2, 2, minutes)) return false;
  } else if (std::isdigit(static_cast<unsigned char>(in.Peek()))) {
    if (!in.Number(2, 2, minutes)) return false;
  }
  // Real zones lie within -12:00 and +14:00; anything past 14 hours either way is not a zone.
  if (minutes > 59 || hours * 60 + minutes > 14 * 60) return false;
  p.hasZone = true;
  p.zoneSeconds = (sign == '-' ? -1 : 1) * (hours * 3600 + minutes * 60);
  return true;
}

bool ReadMonthFirst(Scanner& in, Parts& p) {
  if (!in.Number(1, 2, p.month) || !in.Take('/') || !in.Number(1, 2, p.day) || !in.Take('/') ||
      !in.Number(4, 4, p.year)) {
    return false;
  }
  if (in.SkipSpaces() == 0) return in.AtEnd();
  if (in.AtEnd()) return true;
  if (!ReadClock(in, 1, p)) return false;
  in.SkipSpaces();
  bool isPm = false;
  if (in.Meridiem(isPm)) {
    if (p.hour < 1 || p.hour > 12) return false;
    p.hour = p.hour % 12 + (isPm ? 12 : 0);
  }
  in.SkipSpaces();
  // The zone the time was written in: "+01:00", "-0530", "Z" or "UTC".
  if (in.TakeWord("UTC")) {
    p.hasZone = true;
  } else if (!in.AtEnd() && !ReadZone(in, p)) {
    return false;
  }
  in.SkipSpaces();
  return in.AtEnd();
}

bool ReadIso(Scanner& in, Parts& p) {
  if (!in.Number(4, 4, p.year) || !in.Take('-') || !in.Number(2, 2, p.month) || !in.Take('-') ||
      !in.Number(2, 2, p.day)) {
    return false;
  }
  if (in.Take('T') || in.Take('t') || (in.Take(' ') && !in.AtEnd())) {
    if (!ReadClock(in, 2, p) || !ReadZone(in, p)) return false;
  }
  in.SkipSpaces();
  return in.AtEnd();
}

}  // namespace

namespace {

std::string Reading(const DateTime& value) {
  const int hour = value.Hour();
  const int hour12 = hour % 12 == 0 ? 12 : hour % 12;
  char buffer[40];
  std::snprintf(buffer, sizeof(buffer), "%d/%d/%04d %d:%02d:%02d %s", value.Month(), value.Day(),
                value.Year(), hour12, value.Minute(), value.Second(), hour < 12 ? "AM" : "PM");
  return buffer;
}

std::string OffsetText(int64_t offsetSeconds) {
  const char sign = offsetSeconds < 0 ? '-' : '+';
  const int64_t minutes = (offsetSeconds < 0 ? -offsetSeconds : offsetSeconds) / 60;
  char buffer[16];
  std::snprintf(buffer, sizeof(buffer), " %c%02d:%02d", sign, static_cast<int>(minutes / 60),
                static_cast<int>(minutes % 60));
  return buffer;
}

}  // namespace

std::string DateTimeText::Write(const DateTime& value) {
  switch (value.Kind()) {
    case DateTimeKind::Utc:
      return Reading(value) + OffsetText(0);
    case DateTimeKind::Local: {
      // The offset the reading had; in the hour a change of summer time repeats, one of the two.
      const int64_t offset = (value.Micros() - value.ToUniversalTime().Micros()) / DateTime::kMicrosPerSecond;
      return Reading(value) + OffsetText(offset);
    }
    case DateTimeKind::Unspecified:
      break;
  }
  return Reading(value);
}

std::string DateTimeText::WriteLocal(const DateTime& instant) {
  const DateTime utc = instant.ToUniversalTime();
  const DateTime local = utc.ToLocalTime();
  return Reading(local) + OffsetText((local.Micros() - utc.Micros()) / DateTime::kMicrosPerSecond);
}

std::optional<DateTime> DateTimeText::Read(std::string_view text, DateTimeKind kindForZoneless) {
  Scanner in(text);
  in.SkipSpaces();
  // Only the month-first forms use '/'; everything else must be ISO.
  const bool monthFirst = text.find('/') != std::string_view::npos;
  Parts p;
  if (!(monthFirst ? ReadMonthFirst(in, p) : ReadIso(in, p))) return std::nullopt;
  auto value = DateTime::TryCreate(p.year, p.month, p.day, p.hour, p.minute, p.second, p.micros,
                                   p.hasZone ? DateTimeKind::Utc : kindForZoneless);
  if (!value || !p.hasZone) return value;
  // An instant that lands outside the calendar's range after the shift cannot be kept.
  const int64_t utc = value->Micros() - static_cast<int64_t>(p.zoneSeconds) * DateTime::kMicrosPerSecond;
  if (utc < 0 || utc > DateTime::kMaxMicros) return std::nullopt;
  return DateTime::FromMicros(utc, DateTimeKind::Utc);
}

}  // namespace engine
