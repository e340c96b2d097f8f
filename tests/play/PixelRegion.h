#pragma once

// Pixels of a drawn frame by screen region, for play tests that check what the player sees: the region a
// RectTransform covers on the overlay canvas, captures of it, comparison within a tolerance, and on failure the
// actual and difference pictures as PNG files (under KR_SCREENSHOT_DIR when it is set, else the given folder).

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/PngFile.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/RectTransform.h"

namespace playtest {

// The font the offscreen renderer draws the play tests' texts with (Debian's fonts-dejavu-core).
constexpr const char* kFont = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";

// A rectangle of the frame in pixels, rows counted from the top.
struct ScreenRegion {
  int x = 0, y = 0, width = 0, height = 0;
  bool empty() const { return width <= 0 || height <= 0; }
};

// The pixels a rectangle of an overlay canvas covers (its world units are screen pixels, y up), clipped to the
// frame.
inline ScreenRegion RegionOf(const engine::RectTransform* rect, const engine::RenderSystem& renderer) {
  if (!rect) return {};
  engine::Vector3 corners[4];
  rect->GetWorldCorners(corners);
  const float left = std::min(corners[0].x, corners[2].x), right = std::max(corners[0].x, corners[2].x);
  const float bottom = std::min(corners[0].y, corners[2].y), top = std::max(corners[0].y, corners[2].y);
  const int x0 = std::clamp(static_cast<int>(std::floor(left)), 0, renderer.width());
  const int x1 = std::clamp(static_cast<int>(std::ceil(right)), 0, renderer.width());
  const int y0 = std::clamp(renderer.height() - static_cast<int>(std::ceil(top)), 0, renderer.height());
  const int y1 = std::clamp(renderer.height() - static_cast<int>(std::floor(bottom)), 0, renderer.height());
  return {x0, y0, x1 - x0, y1 - y0};
}

// One capture of a region of the last frame drawn.
struct RegionShot {
  ScreenRegion region;
  std::vector<uint8_t> rgb;  // rows from the top
};

inline RegionShot Capture(const engine::RenderSystem& renderer, ScreenRegion region) {
  RegionShot shot{region, {}};
  std::vector<uint8_t> frame;
  if (region.empty() || !renderer.ReadPixels(frame)) return shot;
  const size_t stride = static_cast<size_t>(renderer.width()) * 3;
  for (int row = region.y; row < region.y + region.height; ++row) {
    const auto begin = frame.begin() + static_cast<std::ptrdiff_t>(row * stride + static_cast<size_t>(region.x) * 3);
    shot.rgb.insert(shot.rgb.end(), begin, begin + region.width * 3);
  }
  return shot;
}

// Pixels of which some channel differs by more than `tolerance`; every pixel when the regions differ in size.
inline int DifferentPixels(const RegionShot& a, const RegionShot& b, int tolerance) {
  if (a.rgb.size() != b.rgb.size()) return static_cast<int>(std::max(a.rgb.size(), b.rgb.size()) / 3);
  int count = 0;
  for (size_t i = 0; i + 2 < a.rgb.size(); i += 3)
    for (size_t c = 0; c < 3; ++c)
      if (std::abs(int{a.rgb[i + c]} - int{b.rgb[i + c]}) > tolerance) {
        ++count;
        break;
      }
  return count;
}

// The mean of the three channels over the region, 0 to 255.
inline double MeanLevel(const RegionShot& shot) {
  if (shot.rgb.empty()) return 0;
  double sum = 0;
  for (uint8_t v : shot.rgb) sum += v;
  return sum / static_cast<double>(shot.rgb.size());
}

inline std::filesystem::path ShotFolder(const std::filesystem::path& fallback) {
  const char* dir = std::getenv("KR_SCREENSHOT_DIR");
  return dir && *dir ? std::filesystem::path(dir) : fallback;
}

inline bool WritePng(const std::vector<uint8_t>& rgb, int width, int height, const std::filesystem::path& file) {
  std::vector<uint8_t> png;
  if (!engine::PngFile::Encode(rgb, width, height, png)) return false;
  std::filesystem::create_directories(file.parent_path());
  std::ofstream out(file, std::ios::binary);
  out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
  return static_cast<bool>(out);
}

// Whether `actual` matches `expected` within `tolerance` per channel and `maxPixels` differing pixels; when it
// does not, writes <name>-actual.png, <name>-expected.png and <name>-difference.png (differing pixels red).
inline bool MatchOrDump(const RegionShot& expected, const RegionShot& actual, int tolerance, int maxPixels,
                        const std::filesystem::path& folder, const std::string& name) {
  if (DifferentPixels(expected, actual, tolerance) <= maxPixels) return true;
  const int w = actual.region.width, h = actual.region.height;
  WritePng(actual.rgb, w, h, folder / (name + "-actual.png"));
  if (expected.rgb.size() == actual.rgb.size()) {
    WritePng(expected.rgb, w, h, folder / (name + "-expected.png"));
    std::vector<uint8_t> diff(actual.rgb.size(), 0);
    for (size_t i = 0; i + 2 < diff.size(); i += 3) {
      bool differs = false;
      for (size_t c = 0; c < 3; ++c) differs |= std::abs(int{actual.rgb[i + c]} - int{expected.rgb[i + c]}) > tolerance;
      diff[i] = differs ? 255 : static_cast<uint8_t>(actual.rgb[i] / 4);
      diff[i + 1] = differs ? 0 : static_cast<uint8_t>(actual.rgb[i + 1] / 4);
      diff[i + 2] = differs ? 0 : static_cast<uint8_t>(actual.rgb[i + 2] / 4);
    }
    WritePng(diff, w, h, folder / (name + "-difference.png"));
  }
  return false;
}

}  // namespace playtest
