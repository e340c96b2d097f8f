#pragma once

#include <cstdint>

namespace engine {

// The frame clock of the running engine, read by every component. All values change once per frame, in
// Engine::Step, from the engine's injectable Clock.
class Time {
 public:
  static float deltaTime();          // scaled, capped at maximumDeltaTime() before scaling
  static float unscaledDeltaTime();  // not capped
  static float timeScale();
  static void SetTimeScale(float scale);  // negative values are treated as 0
  static double time();          // scaled seconds since start, sum of deltaTime
  static double unscaledTime();  // unscaled seconds since start, sum of unscaledDeltaTime
  static double realtimeSinceStartup();  // clock seconds since the engine started, also mid-frame
  static int64_t frameCount();
  static float maximumDeltaTime();
  static void SetMaximumDeltaTime(float seconds);
};

}  // namespace engine
