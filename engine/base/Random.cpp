/*
 * Draws numbers from a 64-bit Mersenne Twister; an empty or reversed range returns min without
 * advancing the sequence.
 */
#include "engine/base/Random.h"

namespace engine {

int Random::Range(int min, int maxExclusive) {
  if (maxExclusive <= min) return min;
  // The distribution includes both ends, hence the - 1: Range(0, 3) gives 0, 1 or 2.
  std::uniform_int_distribution<int64_t> dist(min, static_cast<int64_t>(maxExclusive) - 1);
  return static_cast<int>(dist(gen_));
}

float Random::Range(float min, float maxInclusive) {
  if (maxInclusive <= min) return min;
  // 24 random bits give every float step of [0, 1] including both ends.
  uint64_t bits = gen_() >> 40;
  float t = static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
  return min + (maxInclusive - min) * t;
}

Random& Random::Default() {
  static Random source;
  return source;
}

}  // namespace engine
