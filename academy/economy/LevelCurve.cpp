/*
 * Range-checked number conversions and the readers of parallel level and value lists: input that
 * does not fit is answered through the return value or the Report, not with a wrapped or invented
 * number.
 */
#include "academy/economy/LevelCurve.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace Kestrune::curve {

const engine::BigInteger& MinusOne() {
  static const engine::BigInteger value(-1);
  return value;
}

const engine::BigInteger& Zero() { return engine::BigInteger::Zero(); }

bool TruncToInt32(float value, int32_t& out) {
  // Both limits are exact as floats; anything at or past 2^31 (or below -2^31) does not fit.
  if (std::isnan(value) || value >= 2147483648.0f || value < -2147483648.0f) return false;
  out = static_cast<int32_t>(value);
  return true;
}

bool MultiplyFactorFits(float factor) {
  int32_t ignored = 0;
  return TruncToInt32(factor * 1000.0f, ignored);
}

// The sum is taken in 64 bits and `out` is written only when it fits: 2147483647 + 1 returns false
// and leaves `out` as it was.
bool AddInt32(int32_t a, int64_t b, int32_t& out) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  if (sum < std::numeric_limits<int32_t>::min() || sum > std::numeric_limits<int32_t>::max()) return false;
  out = static_cast<int32_t>(sum);
  return true;
}

void PairLevels(const IntList& levels, const IntList& values, LevelMap& out, Report& report, int row,
                const char* valueColumn, const char* levelColumn) {
  if (values.size() < levels.size())
    report.Add(row, valueColumn,
               "has " + std::to_string(values.size()) + " entries for the " + std::to_string(levels.size()) +
                   " levels of " + levelColumn);
  const size_t n = std::min(levels.size(), values.size());
  // A level listed twice keeps its last value here, while MultipleAt stops at the first.
  for (size_t i = 0; i < n; ++i) out[levels[i]] = values[i];
}

bool MultipleAt(const IntList& levels, const IntList& values, int level, int fallback, int& out) {
  for (size_t i = 0; i < levels.size(); ++i) {
    if (levels[i] != level) continue;
    // With levels {10, 20} and values {3}, level 20 sits at position 1 and fails here; level 15
    // falls through to `fallback`.
    if (i >= values.size()) return false;
    out = values[i];
    return true;
  }
  out = fallback;
  return true;
}

}  // namespace Kestrune::curve
