#include "engine/render/Placeholder.h"

#include <cmath>
#include <cstdint>

namespace engine {

namespace {

// FNV-1a: stable across runs and platforms, unlike std::hash.
uint32_t Hash(std::string_view text) {
  uint32_t h = 2166136261u;
  for (unsigned char c : text) {
    h ^= c;
    h *= 16777619u;
  }
  return h;
}

// The binary digits of n mirrored about the point: 1 -> 0.5, 2 -> 0.25, 3 -> 0.75, 4 -> 0.125, ...
float MirroredFraction(unsigned n) {
  float fraction = 0, weight = 0.5f;
  for (; n != 0; n >>= 1, weight *= 0.5f)
    if (n & 1u) fraction += weight;
  return fraction;
}

}  // namespace

Color Placeholder::ColorOf(std::string_view name) {
  uint32_t h = Hash(name);
  float hue = static_cast<float>(h % 360u);
  // A number at the end (up to four digits) places the name on its family's circle by the number's binary
  // digits mirrored into a fraction (1: 1/2, 2: 1/4, 3: 3/4, 4: 1/8, ...): the numbers 0 to n of a family then
  // sit on a grid of at least n + 1 even steps, never two on one step, so no two are closer than 180/n degrees
  // (a fixed step such as the golden angle lets numbers eight or thirteen apart meet). Of three or more digits
  // the hundreds and above are the stage or area ("Class 101", "Dorm 2001"), which is never on screen beside
  // another: the last two digits take the place, the rest only a nudge within the smallest step.
  size_t digits = 0;
  while (digits < name.size() && digits < 5 && name[name.size() - 1 - digits] >= '0' && name[name.size() - 1 - digits] <= '9')
    ++digits;
  if (digits > 0 && digits <= 4 && digits < name.size()) {
    unsigned number = 0;
    for (char c : name.substr(name.size() - digits)) number = number * 10 + static_cast<unsigned>(c - '0');
    const float family = static_cast<float>(Hash(name.substr(0, name.size() - digits)) % 360u);
    const float place = MirroredFraction(number % 100) + MirroredFraction(number / 100) / 128.0f;
    hue = std::fmod(family + 360.0f * place, 360.0f);
  }
  float saturation = 0.45f + static_cast<float>((h >> 9) % 30u) / 100.0f;  // 0.45 .. 0.74
  float value = 0.70f + static_cast<float>((h >> 17) % 20u) / 100.0f;      // 0.70 .. 0.89
  float c = value * saturation;
  float x = c * (1 - std::fabs(std::fmod(hue / 60.0f, 2.0f) - 1));
  float m = value - c;
  float r = 0, g = 0, b = 0;
  switch (static_cast<int>(hue / 60.0f)) {
    case 0: r = c, g = x; break;
    case 1: r = x, g = c; break;
    case 2: g = c, b = x; break;
    case 3: g = x, b = c; break;
    case 4: r = x, b = c; break;
    default: r = c, b = x; break;
  }
  return {r + m, g + m, b + m, 1};
}

Color Placeholder::LabelColorOn(Color background) {
  float luma = 0.299f * background.r + 0.587f * background.g + 0.114f * background.b;
  return luma > 0.55f ? Color{0, 0, 0, 1} : Color{1, 1, 1, 1};
}

}  // namespace engine
