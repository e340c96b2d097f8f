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

}  // namespace

Color Placeholder::ColorOf(std::string_view name) {
  uint32_t h = Hash(name);
  float hue = static_cast<float>(h % 360u);
  // A number at the end (up to four digits) steps the family's hue by the golden angle, which keeps any few
  // neighbours far apart; hashes of near names may land close.
  size_t digits = 0;
  while (digits < name.size() && digits < 5 && name[name.size() - 1 - digits] >= '0' && name[name.size() - 1 - digits] <= '9')
    ++digits;
  if (digits > 0 && digits <= 4 && digits < name.size()) {
    int number = 0;
    for (char c : name.substr(name.size() - digits)) number = number * 10 + (c - '0');
    const float family = static_cast<float>(Hash(name.substr(0, name.size() - digits)) % 360u);
    hue = std::fmod(family + 137.508f * static_cast<float>(number), 360.0f);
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
