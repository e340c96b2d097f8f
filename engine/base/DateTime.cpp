/*
 * Implements calendar arithmetic, formatting and exact parsing on one number, the ticks since
 * 0001-01-01, paired with a kind. Calendar parts go in through ValidParts, PartsToTicks and
 * DaysFromCivil and come back through CivilOf, which works them out anew at each request. Adding
 * ticks, months or years clamps to 0 and MaxTicks instead of failing, and keeps the kind. ToString
 * and TryParseExact walk one pattern language and share StandardPattern, RepeatCount, ReadQuoted
 * and the name tables. The current time and local offsets come from DeviceClock::Current().
 */
#include "engine/base/DateTime.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>

#include "engine/base/DeviceClock.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

constexpr int64_t kDaysTo1970 = 719'162;  // days from 0001-01-01 to 1970-01-01
constexpr int64_t kTicksPerDay = TimeSpan::TicksPerDay;

// Indexed by DayOfWeek, so Sunday must stay first. TryParseExact compares the index it finds here
// with DayOfWeek as well.
constexpr std::array<const char*, 7> kDayNames = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                   "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 7> kDayAbbrev = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// The index is the month less 1; ToString subtracts it and TryParseExact adds it back.
constexpr std::array<const char*, 12> kMonthNames = {"January", "February", "March",     "April",
                                                     "May",     "June",     "July",      "August",
                                                     "September", "October", "November", "December"};
constexpr std::array<const char*, 12> kMonthAbbrev = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                      "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

// Days since 1970-01-01 of a proleptic Gregorian date (H. Hinnant's algorithm).
int64_t DaysFromCivil(int64_t y, unsigned m, unsigned d) {
  // Years are counted from March, which puts the leap day last: January and February belong to the
  // year before.
  y -= m <= 2;
  // Rounds down for negative years too, so yoe stays within 0 to 399.
  const int64_t era = (y >= 0 ? y : y - 399) / 400;
  const auto yoe = static_cast<unsigned>(y - era * 400);
  // (153 * months since March + 2) / 5 gives the days before that month: 0, 31, 61, 92 and so on.
  const unsigned doy = (153 * (m > 2 ? m - 3 : m + 9) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  // 146097 is the number of days in 400 years, 719468 the days from 0000-03-01 to 1970-01-01. For
  // 1970-01-01, era is 4 and doe 135080: 584388 + 135080 - 719468 = 0.
  return era * 146097 + static_cast<int64_t>(doe) - 719468;
}

struct Civil {
  int year;
  int month;
  int day;
};

// The inverse of DaysFromCivil, with the same March-based years and 400-year eras.
Civil CivilFromDays(int64_t z) {
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const auto doe = static_cast<unsigned>(z - era * 146097);
  // Takes the leap days out before dividing by 365. The last term keeps the final day of an era,
  // doe 146096, in year 399; without it the result would be 400.
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t y = static_cast<int64_t>(yoe) + era * 400;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  const unsigned d = doy - (153 * mp + 2) / 5 + 1;
  // mp 0 is March, so 10 and 11 are January and February, which the return line moves into the
  // next calendar year.
  const unsigned m = mp < 10 ? mp + 3 : mp - 9;
  return {static_cast<int>(y + (m <= 2)), static_cast<int>(m), static_cast<int>(d)};
}

// The division drops the time of day, and the subtraction moves the origin from 0001-01-01 to
// 1970-01-01, as CivilFromDays expects. Needs ticks >= 0, since division truncates toward zero.
Civil CivilOf(int64_t ticks) { return CivilFromDays(ticks / kTicksPerDay - kDaysTo1970); }

// Checks nothing; callers pass a date that is already known to exist.
int64_t DateToTicks(int year, int month, int day) {
  return (DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) + kDaysTo1970) *
         kTicksPerDay;
}

// 24:00 and a leap second such as 23:59:60 are refused, as is February 29 outside leap years.
bool ValidParts(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1 &&
         day <= DateTime::DaysInMonth(year, month) && hour >= 0 && hour < 24 && minute >= 0 && minute < 60 &&
         second >= 0 && second < 60 && millisecond >= 0 && millisecond < 1000;
}

int64_t PartsToTicks(int year, int month, int day, int hour, int minute, int second, int millisecond) {
  return DateToTicks(year, month, day) + hour * TimeSpan::TicksPerHour + minute * TimeSpan::TicksPerMinute +
         second * TimeSpan::TicksPerSecond + millisecond * TimeSpan::TicksPerMillisecond;
}

// A shift between UTC and local time can leave the range at either end: tick 0 with an offset of
// -5 hours would be negative.
int64_t ClampTicks(int64_t t) { return std::clamp<int64_t>(t, 0, DateTime::MaxTicks); }

void AppendNumber(std::string& out, int64_t value, int minDigits) {
  bool negative = value < 0;
  // Negating as unsigned also handles the lowest int64_t, whose positive value doesn't fit the
  // signed type.
  uint64_t v = negative ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  // Digits are collected lowest first, padded with zeros and then written backwards: 7 with
  // minDigits 3 is stored as 7, 0, 0 and comes out as "007". Neither the digits nor the padding go
  // past 20 characters.
  char buf[24];
  int n = 0;
  do {
    buf[n++] = static_cast<char>('0' + v % 10);
    v /= 10;
  } while (v > 0);
  while (n < minDigits && n < 20) buf[n++] = '0';
  if (negative) out.push_back('-');
  while (n > 0) out.push_back(buf[--n]);
}

// For an offset of five and a half hours, count 1 gives "+5", 2 gives "+05" and 3 gives "+05:30".
// The sign is written apart because the rest works on the magnitude.
void AppendOffset(std::string& out, int64_t offsetTicks, int count) {
  out.push_back(offsetTicks < 0 ? '-' : '+');
  int64_t minutes = std::abs(offsetTicks) / TimeSpan::TicksPerMinute;
  if (count == 1) {
    AppendNumber(out, minutes / 60, 1);
  } else {
    AppendNumber(out, minutes / 60, 2);
    if (count >= 3) {
      out.push_back(':');
      AppendNumber(out, minutes % 60, 2);
    }
  }
}

// At least 1 for a valid i, so the pattern loops that advance by it can't stall.
int RepeatCount(std::string_view p, size_t i) {
  size_t j = i;
  while (j < p.size() && p[j] == p[i]) ++j;
  return static_cast<int>(j - i);
}

// The standard one-letter patterns of the invariant culture.
std::string_view StandardPattern(char c) {
  // An empty result means an unknown letter: ToString then warns and uses 'G', while TryParseExact
  // fails. The views point at string literals, so they stay valid after the call.
  switch (c) {
    case 'd': return "MM/dd/yyyy";
    case 'D': return "dddd, dd MMMM yyyy";
    case 'f': return "dddd, dd MMMM yyyy HH:mm";
    case 'F': return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'g': return "MM/dd/yyyy HH:mm";
    case 'G': return "MM/dd/yyyy HH:mm:ss";
    case 'm':
    case 'M': return "MMMM dd";
    // Ends in K, which TryParseExact refuses, so this pattern works for writing only.
    case 'o':
    case 'O': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss'.'fffffffK";
    case 'r':
    case 'R': return "ddd, dd MMM yyyy HH':'mm':'ss 'GMT'";
    case 's': return "yyyy'-'MM'-'dd'T'HH':'mm':'ss";
    case 't': return "HH:mm";
    case 'T': return "HH:mm:ss";
    case 'u': return "yyyy'-'MM'-'dd HH':'mm':'ss'Z'";
    case 'U': return "dddd, dd MMMM yyyy HH:mm:ss";
    case 'y':
    case 'Y': return "yyyy MMMM";
    default: return {};
  }
}

// Reads quoted text starting at the quote p[i]; returns the index after the closing quote.
size_t ReadQuoted(std::string_view p, size_t i, std::string& text) {
  // Inside the quotes a backslash makes the next character literal, even the quote itself. Without
  // a closing quote the rest of the pattern is the text and p.size() is returned.
  char quote = p[i++];
  while (i < p.size() && p[i] != quote) {
    if (p[i] == '\\' && i + 1 < p.size()) ++i;
    text.push_back(p[i++]);
  }
  return i < p.size() ? i + 1 : i;
}

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  // The casts matter: tolower is undefined for a negative char, which UTF-8 bytes can be.
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

}  // namespace

DateTime::DateTime(int year, int month, int day, int hour, int minute, int second, int millisecond,
                   DateTimeKind kind)
    : kind_(kind) {
  // Bad parts are logged, not thrown, and ticks_ isn't assigned here. A caller that must know of
  // the failure uses FromParts.
  if (ValidParts(year, month, day, hour, minute, second, millisecond)) {
    ticks_ = PartsToTicks(year, month, day, hour, minute, second, millisecond);
  } else {
    Log::Warning("DateTime: no such date or time {:04}-{:02}-{:02} {:02}:{:02}:{:02}.{:03}", year, month, day, hour,
                 minute, second, millisecond);
  }
}

std::optional<DateTime> DateTime::FromParts(int year, int month, int day, int hour, int minute, int second,
                                            int millisecond, DateTimeKind kind) {
  if (!ValidParts(year, month, day, hour, minute, second, millisecond)) return std::nullopt;
  return DateTime(PartsToTicks(year, month, day, hour, minute, second, millisecond), kind);
}

DateTime DateTime::UtcNow() { return DateTime(DeviceClock::Current().UtcNowTicks(), DateTimeKind::Utc); }

DateTime DateTime::Now() {
  const DeviceClock& clock = DeviceClock::Current();
  return DateTime(ClampTicks(clock.UtcToLocalTicks(clock.UtcNowTicks())), DateTimeKind::Local);
}

DateTime DateTime::Today() { return Now().Date(); }

// 2000 and 2024 are leap years, 1900 is not.
bool DateTime::IsLeapYear(int year) { return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0; }

int DateTime::DaysInMonth(int year, int month) {
  static constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // No day fits a month that doesn't exist, hence 0; the test also keeps the kDays index in range.
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

int DateTime::Year() const { return CivilOf(ticks_).year; }
int DateTime::Month() const { return CivilOf(ticks_).month; }
int DateTime::Day() const { return CivilOf(ticks_).day; }

// Sunday is 0, so day 0 must give 1. 1970-01-01 is day 719162: 719163 % 7 = 4, a Thursday.
engine::DayOfWeek DateTime::DayOfWeek() const {
  // 0001-01-01 was a Monday.
  return static_cast<engine::DayOfWeek>((ticks_ / kTicksPerDay + 1) % 7);
}

int DateTime::DayOfYear() const {
  Civil c = CivilOf(ticks_);
  // Whole days since January 1 of the same year; the + 1 makes that day number 1.
  return static_cast<int>((ticks_ - DateToTicks(c.year, 1, 1)) / kTicksPerDay) + 1;
}

DateTime DateTime::AddTicks(int64_t ticks) const {
  int64_t r;
  // After an overflow r is meaningless, so the sign of ticks picks the end of the range. A sum
  // that fits in 64 bits can still lie outside it, hence the clamp below.
  if (__builtin_add_overflow(ticks_, ticks, &r)) r = ticks > 0 ? MaxTicks : 0;
  return DateTime(ClampTicks(r), kind_);
}

DateTime DateTime::AddMilliseconds(double value) const { return Add(TimeSpan::FromMilliseconds(value)); }
DateTime DateTime::AddSeconds(double value) const { return Add(TimeSpan::FromSeconds(value)); }
DateTime DateTime::AddMinutes(double value) const { return Add(TimeSpan::FromMinutes(value)); }
DateTime DateTime::AddHours(double value) const { return Add(TimeSpan::FromHours(value)); }
DateTime DateTime::AddDays(double value) const { return Add(TimeSpan::FromDays(value)); }

DateTime DateTime::AddMonths(int months) const {
  Civil c = CivilOf(ticks_);
  // Year and month as one count of months, in 64 bits so that any int can be added. 2024-01 plus 1
  // is 24289, which splits into year 2024 and month 2.
  int64_t index = static_cast<int64_t>(c.year) * 12 + (c.month - 1) + months;
  // Rounds down for a negative index; plain division would give index -1 year 0 and month 0.
  int64_t year = index >= 0 ? index / 12 : (index - 11) / 12;
  int month = static_cast<int>(index - year * 12) + 1;
  if (year < 1) return DateTime(0, kind_);
  if (year > 9999) return DateTime(MaxTicks, kind_);
  // January 31 plus one month is February 29 in 2024 and February 28 in 2023. The lost days don't
  // return: two steps of one month from 2024-01-31 end on March 29, one step of two months on
  // March 31.
  int day = std::min(c.day, DaysInMonth(static_cast<int>(year), month));
  return DateTime(DateToTicks(static_cast<int>(year), month, day) + ticks_ % kTicksPerDay, kind_);
}

DateTime DateTime::AddYears(int years) const {
  // A shift this large leaves the years 1 to 9999 from any start, and returning early keeps years
  // * 12 from overflowing. February 29 plus one year becomes February 28 through AddMonths.
  if (years > 10000 || years < -10000) return DateTime(years > 0 ? MaxTicks : 0, kind_);
  return AddMonths(years * 12);
}

DateTime DateTime::ToLocalTime() const {
  // A value that isn't Local is taken as UTC, while ToUniversalTime takes one that isn't Utc as
  // local. A value of neither kind can therefore be shifted either way, depending on the call.
  if (kind_ == DateTimeKind::Local) return *this;
  return DateTime(ClampTicks(DeviceClock::Current().UtcToLocalTicks(ticks_)), DateTimeKind::Local);
}

DateTime DateTime::ToUniversalTime() const {
  if (kind_ == DateTimeKind::Utc) return *this;
  return DateTime(ClampTicks(DeviceClock::Current().LocalToUtcTicks(ticks_)), DateTimeKind::Utc);
}

std::string DateTime::ToString(std::string_view pattern) const {
  DateTime value = *this;
  if (pattern.empty()) pattern = "G";
  // One character names a standard pattern: "d" prints a whole date, "%d" just the day.
  if (pattern.size() == 1) {
    std::string_view standard = StandardPattern(pattern[0]);
    if (standard.empty()) {
      Log::Warning("DateTime: unknown standard pattern \"{}\"", pattern);
      standard = StandardPattern('G');
    }
    if (pattern[0] == 'U') value = ToUniversalTime();  // the others print the value as it is
    pattern = standard;
  }

  const int64_t ticks = value.ticks_;
  const Civil c = CivilOf(ticks);
  const int hour = value.Hour();
  std::string out;
  out.reserve(pattern.size() + 8);
  for (size_t i = 0; i < pattern.size();) {
    char ch = pattern[i];
    int n = RepeatCount(pattern, i);
    switch (ch) {
      case 'y':
        // For 2005, "y" prints "5", "yy" prints "05" and "yyyy" prints "2005".
        if (n <= 2) AppendNumber(out, c.year % 100, n);
        else AppendNumber(out, c.year, n);
        i += static_cast<size_t>(n);
        break;
      case 'M':
        if (n <= 2) AppendNumber(out, c.month, n);
        else out += (n == 3 ? kMonthAbbrev : kMonthNames)[static_cast<size_t>(c.month - 1)];
        i += static_cast<size_t>(n);
        break;
      case 'd':
        if (n <= 2) AppendNumber(out, c.day, n);
        else out += (n == 3 ? kDayAbbrev : kDayNames)[static_cast<size_t>(value.DayOfWeek())];
        i += static_cast<size_t>(n);
        break;
      case 'H': AppendNumber(out, hour, std::min(n, 2)); i += static_cast<size_t>(n); break;
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      case 'h': AppendNumber(out, hour % 12 == 0 ? 12 : hour % 12, std::min(n, 2)); i += static_cast<size_t>(n); break;
      case 'm': AppendNumber(out, value.Minute(), std::min(n, 2)); i += static_cast<size_t>(n); break;
      case 's': AppendNumber(out, value.Second(), std::min(n, 2)); i += static_cast<size_t>(n); break;
      case 'f':
      case 'F': {
        // A second has seven decimal digits of ticks. Dividing cuts without rounding, and
        // AppendNumber restores the leading zeros: 5 ms is 50,000 ticks, which "fff" divides down
        // to 5 and prints as "005".
        int digits = std::min(n, 7);
        int64_t fraction = ticks % TimeSpan::TicksPerSecond;
        for (int k = digits; k < 7; ++k) fraction /= 10;
        std::string part;
        AppendNumber(part, fraction, digits);
        // 'F' drops trailing zeros, and with no digits left also the point already written:
        // "ss.FFF" prints "07" for a whole second.
        if (ch == 'F') {
          while (!part.empty() && part.back() == '0') part.pop_back();
          if (part.empty() && !out.empty() && out.back() == '.') out.pop_back();
        }
        out += part;
        i += static_cast<size_t>(n);
        break;
      }
      case 't':
        out += hour < 12 ? (n == 1 ? "A" : "AM") : (n == 1 ? "P" : "PM");
        i += static_cast<size_t>(n);
        break;
      case 'g':
        out += "A.D.";
        i += static_cast<size_t>(n);
        break;
      case 'K':
        // Local time less the UTC for it is the offset at that moment, so daylight saving counts
        // if the clock applies it. A value of neither kind prints nothing.
        if (value.kind_ == DateTimeKind::Utc) out += 'Z';
        else if (value.kind_ == DateTimeKind::Local)
          AppendOffset(out, ticks - DeviceClock::Current().LocalToUtcTicks(ticks), 3);
        i += 1;
        break;
      case 'z': {
        int64_t offset = value.kind_ == DateTimeKind::Utc ? DeviceClock::Current().UtcOffsetTicks(ticks)
                                                          : ticks - DeviceClock::Current().LocalToUtcTicks(ticks);
        AppendOffset(out, offset, std::min(n, 3));
        i += static_cast<size_t>(n);
        break;
      }
      case '\'':
      case '"': i = ReadQuoted(pattern, i, out); break;
      case '\\':
        if (i + 1 < pattern.size()) out.push_back(pattern[i + 1]);
        i += 2;
        break;
      case '%': ++i; break;  // "%d" is the custom 'd' on its own
      default: out.push_back(ch); ++i; break;
    }
  }
  return out;
}

std::optional<DateTime> DateTime::TryParseExact(std::string_view text, std::string_view pattern) {
  if (pattern.size() == 1) {
    pattern = StandardPattern(pattern[0]);
    if (pattern.empty()) return std::nullopt;
  }
  // Parts that the pattern doesn't name keep these values, so "HH:mm" gives a time on 0001-01-01.
  int year = 1, month = 1, day = 1, hour = 0, minute = 0, second = 0;
  int64_t fraction = 0;
  int pm = -1;          // -1: no designator, 0: AM, 1: PM
  bool hour12 = false;  // read with h/hh
  int weekday = -1;
  // The read position in text. It moves only over characters that have matched, so it never passes
  // text.size(); the substr calls and the text.size() - t subtractions rely on that.
  size_t t = 0;

  // Reads between min and max digits.
  auto digits = [&](int min, int max, int& value) {
    // Takes as many digits as it may and never gives one back: "Hmm" on "930" reads hour 93 and
    // then fails on the minutes, while "0930" works.
    int n = 0;
    value = 0;
    while (n < max && t < text.size() && text[t] >= '0' && text[t] <= '9') {
      value = value * 10 + (text[t++] - '0');
      ++n;
    }
    return n >= min;
  };
  auto name = [&](const auto& names, int& index) {
    for (size_t k = 0; k < names.size(); ++k) {
      std::string_view candidate = names[k];
      if (text.size() - t >= candidate.size() && EqualsIgnoreCase(text.substr(t, candidate.size()), candidate)) {
        index = static_cast<int>(k);
        t += candidate.size();
        return true;
      }
    }
    return false;
  };
  auto literal = [&](std::string_view s) {
    if (text.substr(t, s.size()) != s) return false;
    t += s.size();
    return true;
  };

  for (size_t i = 0; i < pattern.size();) {
    char ch = pattern[i];
    int n = RepeatCount(pattern, i);
    bool ok = true;
    switch (ch) {
      case 'y':
        if (n <= 2) {
          ok = digits(n == 1 ? 1 : 2, 2, year);
          // Two-digit years below 30 fall in the 2000s, the others in the 1900s: 29 is 2029, 30 is
          // 1930.
          year += year < 30 ? 2000 : 1900;
        } else {
          ok = digits(n, n, year);
        }
        break;
      case 'M':
        if (n <= 2) ok = digits(n == 1 ? 1 : 2, 2, month);
        else if ((ok = name(n == 3 ? kMonthAbbrev : kMonthNames, month))) ++month;
        break;
      case 'd':
        if (n <= 2) ok = digits(n == 1 ? 1 : 2, 2, day);
        else ok = name(n == 3 ? kDayAbbrev : kDayNames, weekday);
        break;
      case 'H': ok = digits(n == 1 ? 1 : 2, 2, hour); break;
      case 'h': ok = digits(n == 1 ? 1 : 2, 2, hour); hour12 = true; break;
      case 'm': ok = digits(n == 1 ? 1 : 2, 2, minute); break;
      case 's': ok = digits(n == 1 ? 1 : 2, 2, second); break;
      case 'f':
      case 'F': {
        int width = std::min(n, 7), value = 0;
        size_t start = t;
        // 'f' demands all its digits, 'F' accepts fewer or none. The value is then scaled to ticks
        // by the digits really read: "25" becomes 2,500,000.
        ok = digits(ch == 'f' ? width : 0, width, value);
        int64_t f = value;
        for (size_t k = t - start; k < 7; ++k) f *= 10;
        fraction = f;
        break;
      }
      case 't': {
        std::string_view am = n == 1 ? "A" : "AM", pmText = n == 1 ? "P" : "PM";
        if (text.size() - t >= am.size() && EqualsIgnoreCase(text.substr(t, am.size()), am)) {
          pm = 0;
          t += am.size();
        } else if (text.size() - t >= pmText.size() && EqualsIgnoreCase(text.substr(t, pmText.size()), pmText)) {
          pm = 1;
          t += pmText.size();
        } else {
          ok = false;
        }
        break;
      }
      case '\'':
      case '"': {
        std::string quoted;
        size_t next = ReadQuoted(pattern, i, quoted);
        ok = literal(quoted);
        // Replaces the repeat count with the length of the quoted part, quotes included, because
        // the shared step at the end of the loop advances by n.
        n = static_cast<int>(next - i);
        break;
      }
      case '\\':
        ok = i + 1 < pattern.size() && literal(pattern.substr(i + 1, 1));
        n = 2;
        break;
      case '%': n = 1; break;
      case 'K':
      case 'z':
      case 'g': return std::nullopt;  // offsets and eras are not read
      // RepeatCount may have seen several equal characters, but just one is matched here, so n
      // must be 1.
      default: ok = literal(pattern.substr(i, 1)); n = 1; break;
    }
    if (!ok) return std::nullopt;
    i += static_cast<size_t>(n);
  }
  // The whole text must be used up; even a trailing space fails.
  if (t != text.size()) return std::nullopt;
  if (hour12) {
    // 12 becomes 0 before PM adds 12, so 12 AM is 0, 12 PM is 12 and 3 PM is 15. Without a
    // designator the hour counts as AM.
    if (hour < 1 || hour > 12) return std::nullopt;
    hour %= 12;
    if (pm == 1) hour += 12;
  } else if (pm == 0 && hour >= 12) {
    return std::nullopt;
  } else if (pm == 1 && hour < 12) {
    hour += 12;
  }
  // Refuses what the digit reader lets through, such as month 13 or February 30. The fraction is
  // added afterwards as ticks, since the millisecond parameter is too coarse for seven digits.
  auto result = FromParts(year, month, day, hour, minute, second, 0);
  if (!result) return std::nullopt;
  DateTime value = result->AddTicks(fraction);
  // A weekday in the text can't choose the date, only confirm it: "Mon" with 1970-01-01, a
  // Thursday, fails.
  if (weekday >= 0 && static_cast<int>(value.DayOfWeek()) != weekday) return std::nullopt;
  return value;
}

}  // namespace engine
