#pragma once

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/TimeSpan.h"

namespace engine {

enum class DateTimeKind : uint8_t { Unspecified, Utc, Local };
enum class DayOfWeek : uint8_t { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };

// A calendar date and time of day: ticks of 100 ns since 0001-01-01 00:00:00 in the proleptic Gregorian
// calendar (the number the save file stores), plus whether it is a local, a universal or an unspecified time.
// Comparisons and differences look at the ticks only, never the kind.
//
// Local time is the device's: DateTime::Now() and the conversions go through DeviceClock (DeviceClock.h), which
// tests replace to fake the clock and the time zone. Converting a local time that occurs twice (when clocks go
// back) reads it as standard time; one that never occurs (skipped when clocks go forward) is read with the
// offset in force before the change.
//
// Values stay within MinValue..MaxValue (0001-01-01 .. 9999-12-31 23:59:59.9999999): arithmetic that would
// leave the range is clamped to its ends.
class DateTime {
 public:
  static constexpr int64_t MaxTicks = 3'155'378'975'999'999'999;
  static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01

  constexpr DateTime() = default;
  // Ticks outside the range are clamped.
  constexpr explicit DateTime(int64_t ticks, DateTimeKind kind = DateTimeKind::Unspecified)
      : ticks_(ticks < 0 ? 0 : ticks > MaxTicks ? MaxTicks : ticks), kind_(kind) {}
  // From parts. Parts out of range (month 13, 30 February, hour 24, ...) give MinValue and a warning in the log;
  // FromParts tells them apart.
  DateTime(int year, int month, int day, int hour = 0, int minute = 0, int second = 0, int millisecond = 0,
           DateTimeKind kind = DateTimeKind::Unspecified);
  static std::optional<DateTime> FromParts(int year, int month, int day, int hour = 0, int minute = 0,
                                           int second = 0, int millisecond = 0,
                                           DateTimeKind kind = DateTimeKind::Unspecified);

  static constexpr DateTime MinValue() { return DateTime(); }
  static constexpr DateTime MaxValue() { return DateTime(MaxTicks); }
  static DateTime Now();     // the device's local time, kind Local
  static DateTime UtcNow();  // kind Utc
  static DateTime Today();   // Now() at midnight
  static constexpr DateTime SpecifyKind(DateTime value, DateTimeKind kind) { return DateTime(value.ticks_, kind); }
  static bool IsLeapYear(int year);
  static int DaysInMonth(int year, int month);  // 0 for a month outside 1..12

  constexpr int64_t Ticks() const { return ticks_; }
  constexpr DateTimeKind Kind() const { return kind_; }
  int Year() const;
  int Month() const;
  int Day() const;
  int Hour() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerHour % 24); }
  int Minute() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMinute % 60); }
  int Second() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerSecond % 60); }
  int Millisecond() const { return static_cast<int>(ticks_ / TimeSpan::TicksPerMillisecond % 1000); }
  engine::DayOfWeek DayOfWeek() const;
  int DayOfYear() const;  // 1..366
  DateTime Date() const { return DateTime(ticks_ - ticks_ % TimeSpan::TicksPerDay, kind_); }
  TimeSpan TimeOfDay() const { return TimeSpan(ticks_ % TimeSpan::TicksPerDay); }

  DateTime Add(TimeSpan span) const { return AddTicks(span.Ticks()); }
  DateTime AddTicks(int64_t ticks) const;
  // The fractional forms round to the nearest whole millisecond, as TimeSpan::FromSeconds does.
  DateTime AddMilliseconds(double value) const;
  DateTime AddSeconds(double value) const;
  DateTime AddMinutes(double value) const;
  DateTime AddHours(double value) const;
  DateTime AddDays(double value) const;
  // Calendar months and years; the day is cut to the length of the target month (31 Jan + 1 month = 28/29 Feb).
  DateTime AddMonths(int months) const;
  DateTime AddYears(int years) const;

  // Local: unchanged. Utc and Unspecified are taken as universal time.
  DateTime ToLocalTime() const;
  // Utc: unchanged. Local and Unspecified are taken as local time.
  DateTime ToUniversalTime() const;

  // Custom patterns as in .NET: yyyy yy y, MMMM MMM MM M, dddd ddd dd d, HH H hh h, mm m, ss s, f..fffffff,
  // F..FFFFFFF, tt t, K, z zz zzz, ':' and '/', 'quoted' and "quoted" text, \x escapes. A single letter is a
  // standard pattern of the invariant culture: d "MM/dd/yyyy", D "dddd, dd MMMM yyyy", f, F, g, G
  // "MM/dd/yyyy HH:mm:ss", m/M "MMMM dd", o/O round trip, r/R RFC 1123, s sortable, t "HH:mm",
  // T "HH:mm:ss", u universal sortable, U full date and time converted to universal time, y/Y "yyyy MMMM".
  // Only U converts; r and u print the value as it is (convert to universal time first). Names are English.
  std::string ToString(std::string_view pattern) const;
  std::string ToString() const { return ToString("G"); }

  // Reads text that matches a custom pattern exactly (the same tokens as ToString, English names, the day of
  // week checked against the date when the pattern has one). The result's kind is Unspecified; nullopt when the
  // text does not match or the date does not exist.
  static std::optional<DateTime> TryParseExact(std::string_view text, std::string_view pattern);

  friend DateTime operator+(DateTime a, TimeSpan b) { return a.Add(b); }
  friend DateTime operator-(DateTime a, TimeSpan b) { return a.AddTicks(-b.Ticks()); }
  friend TimeSpan operator-(DateTime a, DateTime b) { return TimeSpan(a.ticks_ - b.ticks_); }
  DateTime& operator+=(TimeSpan b) { return *this = *this + b; }
  DateTime& operator-=(TimeSpan b) { return *this = *this - b; }
  friend constexpr bool operator==(DateTime a, DateTime b) { return a.ticks_ == b.ticks_; }
  friend constexpr std::strong_ordering operator<=>(DateTime a, DateTime b) { return a.ticks_ <=> b.ticks_; }

 private:
  int64_t ticks_ = 0;
  DateTimeKind kind_ = DateTimeKind::Unspecified;
};

}  // namespace engine
