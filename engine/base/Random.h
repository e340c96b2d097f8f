#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The one seeded random source of the run. Tests inject a seed (or a whole source) to make picks repeatable.
class Random {
 public:
  explicit Random(uint64_t seed = 0x5eed) : gen_(seed) {}
  void Seed(uint64_t seed) { gen_.seed(seed); }
  // An integer in [min, maxExclusive); returns min when the range is empty.
  int Range(int min, int maxExclusive);
  // A float in [min, maxInclusive].
  float Range(float min, float maxInclusive);
  // A float in [0, 1].
  float Value() { return Range(0.0f, 1.0f); }

  // The process-wide source the game draws from.
  static Random& Default();
  static void SetDefaultSeed(uint64_t seed) { Default().Seed(seed); }

 private:
  std::mt19937_64 gen_;
};

}  // namespace engine
