#pragma once

#include <optional>

#include "engine/ui/Rect.h"

namespace engine {

// The size of the screen (or window) in pixels, with the origin at the bottom left as screen points are.
// Headless runs start with a portrait phone screen of 1080 x 1920; the platform or a test sets the real size.
// Each engine starts with the default again.
class Screen {
 public:
  static constexpr int kDefaultWidth = 1080;
  static constexpr int kDefaultHeight = 1920;

  static int width();
  static int height();
  static float dpi();
  // Sizes below 1 are taken as 1.
  static void SetResolution(int width, int height);
  // The same, and whether the game fills the display; the platform applies it to its window.
  static void SetResolution(int width, int height, bool fullScreen);
  static bool fullScreen();

  // Seconds without input before the display may sleep; NeverSleep keeps it awake while the game runs (the
  // window keeps the screen saver off). SystemSetting leaves it to the system.
  static constexpr int NeverSleep = -1;
  static constexpr int SystemSetting = -2;
  static void SetSleepTimeout(int seconds);
  static int sleepTimeout();
  static void SetDpi(float dpi);
  // The part of the screen clear of notches and rounded corners, in pixels; the whole screen unless the
  // platform (or a test) sets one. Cleared with none.
  static Rect safeArea();
  static void SetSafeArea(std::optional<Rect> area);
  // Bumped on every change of the size, so that canvases can tell when to fit themselves again.
  static unsigned version();
};

}  // namespace engine
