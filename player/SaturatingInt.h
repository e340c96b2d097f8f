#pragma once

#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/TimeSpan.h"

namespace Kestrune {

// Counters, levels and timers of the player's records are 32-bit ints; a sum that would leave that range stops
// at its end (a signed overflow would be undefined).
constexpr int SaturatingInt(int64_t value) {
  if (value > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
  if (value < std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

constexpr int SaturatingAdd(int a, int b) { return SaturatingInt(static_cast<int64_t>(a) + b); }

// The whole seconds of a span, the fraction dropped (toward zero), within the int range.
constexpr int WholeSeconds(engine::TimeSpan span) {
  return SaturatingInt(span.Ticks() / engine::TimeSpan::TicksPerSecond);
}

// A float cut toward zero to an int, within the int range (NaN gives 0): converting a float outside the range
// would be undefined.
inline int TruncateToInt(float value) {
  if (std::isnan(value)) return 0;
  if (value >= 2147483647.0f) return std::numeric_limits<int>::max();
  if (value <= -2147483648.0f) return std::numeric_limits<int>::min();
  return static_cast<int>(value);
}

}  // namespace Kestrune
