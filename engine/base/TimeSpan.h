#pragma once

#include <compare>
#include <cstdint>
#include <string>

namespace engine {

// A signed length of time in ticks of 100 ns, the unit that dates are saved in.
//
// FromDays/FromHours/FromMinutes/FromSeconds/FromMilliseconds round to the nearest whole millisecond (halves
// away from zero), so fractional seconds from float timers land on stable tick counts; FromTicks is exact.
// Results beyond the int64 range saturate, and NaN gives a zero span.
class TimeSpan {
 public:
  static constexpr int64_t TicksPerMillisecond = 10'000;
  static constexpr int64_t TicksPerSecond = 10'000'000;
  static constexpr int64_t TicksPerMinute = 60 * TicksPerSecond;
  static constexpr int64_t TicksPerHour = 60 * TicksPerMinute;
  static constexpr int64_t TicksPerDay = 24 * TicksPerHour;

  constexpr TimeSpan() = default;
  constexpr explicit TimeSpan(int64_t ticks) : ticks_(ticks) {}
  constexpr TimeSpan(int hours, int minutes, int seconds) : TimeSpan(0, hours, minutes, seconds, 0) {}
  constexpr TimeSpan(int days, int hours, int minutes, int seconds, int milliseconds = 0)
      : ticks_(days * TicksPerDay + hours * TicksPerHour + minutes * TicksPerMinute + seconds * TicksPerSecond +
               milliseconds * TicksPerMillisecond) {}

  static constexpr TimeSpan FromTicks(int64_t ticks) { return TimeSpan(ticks); }
  static TimeSpan FromDays(double days);
  static TimeSpan FromHours(double hours);
  static TimeSpan FromMinutes(double minutes);
  static TimeSpan FromSeconds(double seconds);
  static TimeSpan FromMilliseconds(double milliseconds);
  static constexpr TimeSpan Zero() { return TimeSpan(); }

  constexpr int64_t Ticks() const { return ticks_; }
  // Components, each carrying the sign of the span: (-90 s).Minutes() == -1, (-90 s).Seconds() == -30.
  constexpr int Days() const { return static_cast<int>(ticks_ / TicksPerDay); }
  constexpr int Hours() const { return static_cast<int>(ticks_ / TicksPerHour % 24); }
  constexpr int Minutes() const { return static_cast<int>(ticks_ / TicksPerMinute % 60); }
  constexpr int Seconds() const { return static_cast<int>(ticks_ / TicksPerSecond % 60); }
  constexpr int Milliseconds() const { return static_cast<int>(ticks_ / TicksPerMillisecond % 1000); }
  constexpr double TotalDays() const { return static_cast<double>(ticks_) / TicksPerDay; }
  constexpr double TotalHours() const { return static_cast<double>(ticks_) / TicksPerHour; }
  constexpr double TotalMinutes() const { return static_cast<double>(ticks_) / TicksPerMinute; }
  constexpr double TotalSeconds() const { return static_cast<double>(ticks_) / TicksPerSecond; }
  constexpr double TotalMilliseconds() const { return static_cast<double>(ticks_) / TicksPerMillisecond; }

  TimeSpan Duration() const;  // the absolute length
  // "[-][d.]hh:mm:ss[.fffffff]", e.g. "1.02:03:04.5000000", "-00:00:30".
  std::string ToString() const;

  TimeSpan operator-() const;
  friend TimeSpan operator+(TimeSpan a, TimeSpan b);
  friend TimeSpan operator-(TimeSpan a, TimeSpan b);
  TimeSpan& operator+=(TimeSpan b) { return *this = *this + b; }
  TimeSpan& operator-=(TimeSpan b) { return *this = *this - b; }
  friend constexpr bool operator==(TimeSpan a, TimeSpan b) = default;
  friend constexpr auto operator<=>(TimeSpan a, TimeSpan b) = default;

 private:
  int64_t ticks_ = 0;
};

}  // namespace engine
