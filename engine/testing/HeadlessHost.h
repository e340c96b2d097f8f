#pragma once

#include <functional>
#include <memory>

#include "engine/Engine.h"
#include "engine/time/Clock.h"

namespace engine {

// A fresh engine on a manual clock: each frame advances the clock by a fixed delta, then steps. Tests and
// headless runs use it; no window or renderer is involved.
class HeadlessHost {
 public:
  explicit HeadlessHost(double fixedDelta = 1.0 / 60.0);
  ~HeadlessHost();

  Engine& engine() { return *engine_; }
  ManualClock& clock() { return *clock_; }
  double fixedDelta() const { return delta_; }
  void SetFixedDelta(double seconds) { delta_ = seconds; }

  void Step(int frames = 1);
  // One frame whose clock advanced by `seconds` (for long or irregular frames).
  void StepWithDelta(double seconds);
  // Frames until `seconds` of clock time have passed (rounded up to whole frames).
  void StepSeconds(double seconds);
  // Tests the condition before each frame and steps until it holds or `maxFrames` frames ran; true if it held.
  bool StepUntil(const std::function<bool()>& condition, int maxFrames);
  int framesStepped() const { return frames_; }

 private:
  ManualClock* clock_;
  std::unique_ptr<Engine> engine_;
  double delta_;
  int frames_ = 0;
};

}  // namespace engine
