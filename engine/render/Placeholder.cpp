#include "engine/render/Placeholder.h"

#include <cmath>
#include <cstdint>

namespace engine {

Color Placeholder::ColorOf(std::string_view name) {
  // FNV-1a: stable across runs and platforms, unlike std::hash.
  uint32_t h = 2166136261u;
  for (unsigned char c : name) {
    h ^= c;
    h *= 16777619u;
  }
  float hue = static_cast<float>(h % 360u);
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
