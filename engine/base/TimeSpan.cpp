/*
 * Builds spans from floating-point units, adds and negates them without wrapping, and formats them
 * as text. The five factories share one helper that rounds to whole milliseconds before scaling to
 * ticks. Results too large for 64 bits stick at the nearest limit.
 */
#include "engine/base/TimeSpan.h"

#include <cmath>
#include <cstdio>
#include <limits>

namespace engine {

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

// value * millisecondsPerUnit, rounded to whole milliseconds (halves away from zero), in ticks.
TimeSpan Interval(double value, double millisecondsPerUnit) {
  if (std::isnan(value)) return TimeSpan();
  // For example, 1.0006 s gives 1000.6 ms, floor(1001.1) makes it 1001, and the result is
  // 10,010,000 ticks. A value of -1.5 ms goes through ceil(-2.0) to -2.
  double ms = value * millisecondsPerUnit;
  ms = ms >= 0 ? std::floor(ms + 0.5) : std::ceil(ms - 0.5);
  double ticks = ms * static_cast<double>(TimeSpan::TicksPerMillisecond);
  // Tested as a double just inside the int64 limit of about 9.223e18, because casting an
  // out-of-range double to an integer is undefined. Infinities end here as well.
  if (ticks >= 9.2e18) return TimeSpan(kMax);
  if (ticks <= -9.2e18) return TimeSpan(kMin);
  return TimeSpan(static_cast<int64_t>(ms) * TimeSpan::TicksPerMillisecond);
}

int64_t SaturatingAdd(int64_t a, int64_t b) {
  int64_t r;
  // Addition overflows only when both operands have the same sign, so the sign of b tells which
  // limit was passed.
  if (__builtin_add_overflow(a, b, &r)) return b > 0 ? kMax : kMin;
  return r;
}

}  // namespace

TimeSpan TimeSpan::FromDays(double days) { return Interval(days, 86'400'000.0); }
TimeSpan TimeSpan::FromHours(double hours) { return Interval(hours, 3'600'000.0); }
TimeSpan TimeSpan::FromMinutes(double minutes) { return Interval(minutes, 60'000.0); }
TimeSpan TimeSpan::FromSeconds(double seconds) { return Interval(seconds, 1000.0); }
TimeSpan TimeSpan::FromMilliseconds(double milliseconds) { return Interval(milliseconds, 1.0); }

TimeSpan TimeSpan::Duration() const { return ticks_ < 0 ? -*this : *this; }

// The minimum has no positive counterpart in int64, so negating it gives the maximum. Duration
// relies on this to stay non-negative.
TimeSpan TimeSpan::operator-() const { return TimeSpan(ticks_ == kMin ? kMax : -ticks_); }

TimeSpan operator+(TimeSpan a, TimeSpan b) { return TimeSpan(SaturatingAdd(a.ticks_, b.ticks_)); }
TimeSpan operator-(TimeSpan a, TimeSpan b) {
  int64_t r;
  // Subtraction overflows upwards only when b is negative.
  if (__builtin_sub_overflow(a.ticks_, b.ticks_, &r)) return TimeSpan(b.ticks_ < 0 ? kMax : kMin);
  return TimeSpan(r);
}

std::string TimeSpan::ToString() const {
  // Work on the magnitude as unsigned so the most negative span prints too.
  bool negative = ticks_ < 0;
  // Worked example: -905,000,000 ticks become 905,000,000, which splits into 1 minute, 30 seconds
  // and a fraction of 5,000,000, printed as "-00:01:30.5000000".
  uint64_t t = negative ? 0 - static_cast<uint64_t>(ticks_) : static_cast<uint64_t>(ticks_);
  uint64_t days = t / TicksPerDay;
  t %= TicksPerDay;
  unsigned hours = static_cast<unsigned>(t / TicksPerHour);
  unsigned minutes = static_cast<unsigned>(t / TicksPerMinute % 60);
  unsigned seconds = static_cast<unsigned>(t / TicksPerSecond % 60);
  unsigned fraction = static_cast<unsigned>(t % TicksPerSecond);
  char buf[64];
  int n = 0;
  if (negative) buf[n++] = '-';
  if (days > 0) n += std::snprintf(buf + n, sizeof(buf) - static_cast<size_t>(n), "%llu.", static_cast<unsigned long long>(days));
  n += std::snprintf(buf + n, sizeof(buf) - static_cast<size_t>(n), "%02u:%02u:%02u", hours, minutes, seconds);
  if (fraction > 0) n += std::snprintf(buf + n, sizeof(buf) - static_cast<size_t>(n), ".%07u", fraction);
  return std::string(buf, static_cast<size_t>(n));
}

}  // namespace engine
