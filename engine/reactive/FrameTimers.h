#pragma once

#include <cstdint>

#include "engine/reactive/Observable.h"

namespace engine {

// Timers on the engine's frame clock. They run in the routine phase of Engine::Step (after the routines), read
// the scaled or the unscaled time as asked, and never fire in the frame they were subscribed in. A timer that
// is due fires at most once per frame; an interval keeps its schedule (due times advance by whole periods), so
// after a long frame it catches up one period per frame. Subscribing with no engine running logs a warning and
// delivers nothing. Timers end with the engine that runs them.
class FrameTimers {
 public:
  // 0 once, in the first frame at least `seconds` after subscribing, then completion.
  static Observable<int64_t> Timer(double seconds, FrameTime time = FrameTime::Scaled);
  // 0, 1, 2, ... every `seconds` (a period below one frame fires once per frame).
  static Observable<int64_t> Interval(double seconds, FrameTime time = FrameTime::Scaled);
  // 0, 1, 2, ... once per frame, from the next frame on.
  static Observable<int64_t> EveryFrame();
  // Once, in the next frame, then completion.
  static Observable<Unit> NextFrame();

  // Timers waiting in the running engine (for tests and diagnostics).
  static size_t ActiveCount();
};

}  // namespace engine
