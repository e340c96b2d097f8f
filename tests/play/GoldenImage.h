#pragma once

// Golden pictures for play tests: a capture is compared with a PNG under tests/play/golden/ within a tolerance.
// With KR_UPDATE_GOLDEN=1 in the environment the test writes the capture as the new golden picture instead
// (rewrite them all: KR_UPDATE_GOLDEN=1 ctest --test-dir build/test -R Golden), to be committed with the change
// that moved them.

#include <SDL.h>
#include <SDL_image.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "play/PixelRegion.h"

namespace playtest {

inline std::filesystem::path GoldenFolder() {
#ifdef KR_SOURCE_DIR
  return std::filesystem::path(KR_SOURCE_DIR) / "tests/play/golden";
#else
  return std::filesystem::path(__FILE__).parent_path() / "golden";
#endif
}

inline bool UpdatingGolden() {
  const char* update = std::getenv("KR_UPDATE_GOLDEN");
  return update && std::string(update) == "1";
}

// A PNG file as 8-bit red, green and blue, rows from the top; false when it cannot be read.
inline bool ReadPng(const std::filesystem::path& file, RegionShot& shot) {
  SDL_Surface* loaded = IMG_Load(file.string().c_str());
  if (!loaded) return false;
  SDL_Surface* rgb = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGB24, 0);
  SDL_FreeSurface(loaded);
  if (!rgb) return false;
  shot.region = {0, 0, rgb->w, rgb->h};
  shot.rgb.clear();
  const auto* pixels = static_cast<const uint8_t*>(rgb->pixels);
  for (int row = 0; row < rgb->h; ++row)
    shot.rgb.insert(shot.rgb.end(), pixels + row * rgb->pitch, pixels + row * rgb->pitch + rgb->w * 3);
  SDL_FreeSurface(rgb);
  return true;
}

// Regions of one frame stacked top to bottom into one picture (they must share a width).
inline RegionShot Stack(const std::vector<RegionShot>& parts) {
  RegionShot out;
  for (const RegionShot& part : parts) {
    out.region.width = part.region.width;
    out.region.height += part.region.height;
    out.rgb.insert(out.rgb.end(), part.rgb.begin(), part.rgb.end());
  }
  return out;
}

// Compares `actual` with the golden picture `name`.png (or rewrites it); on a mismatch the actual, expected and
// difference pictures go to the screenshot folder. An empty result means it matched.
inline std::string MatchGolden(const RegionShot& actual, const std::string& name, int tolerance, double maxShare,
                               const std::filesystem::path& dumpFolder) {
  const std::filesystem::path file = GoldenFolder() / (name + ".png");
  if (UpdatingGolden()) {
    return WritePng(actual.rgb, actual.region.width, actual.region.height, file) ? std::string()
                                                                                    : "cannot write " + file.string();
  }
  RegionShot expected;
  if (!ReadPng(file, expected)) return "no golden picture " + file.string() + " (KR_UPDATE_GOLDEN=1 writes it)";
  if (expected.region.width != actual.region.width || expected.region.height != actual.region.height) {
    MatchOrDump(expected, actual, tolerance, 0, dumpFolder, name);
    return "the golden picture is " + std::to_string(expected.region.width) + "x" +
           std::to_string(expected.region.height) + ", the capture " + std::to_string(actual.region.width) + "x" +
           std::to_string(actual.region.height);
  }
  const int allowed = static_cast<int>(maxShare * actual.region.width * actual.region.height);
  if (MatchOrDump(expected, actual, tolerance, allowed, dumpFolder, name)) return {};
  return std::to_string(DifferentPixels(expected, actual, tolerance)) + " pixels differ (at most " +
         std::to_string(allowed) + "); see " + (dumpFolder / (name + "-difference.png")).string();
}

}  // namespace playtest
