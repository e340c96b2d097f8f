#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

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

  // Runs `action` once at the end of the current frame (the engine's end-of-frame phase); one asked for while a
  // frame's end is being run waits for the next frame's end. With no engine running it runs at once, there
  // being no frame to wait for.
  static Subscription AtEndOfFrame(std::function<void()> action);

  // The last value of each frame, passed on at that frame's end: any number of values within one frame reach
  // the subscriber once. A completion passes the value still waiting, then completes; an error is passed on at
  // once and drops it.
  template <class T>
  static Observable<T> ThrottleFrame(const Observable<T>& source);

  // Timers waiting in the running engine (for tests and diagnostics).
  static size_t ActiveCount();
};

template <class T>
Observable<T> FrameTimers::ThrottleFrame(const Observable<T>& source) {
  using Source = Observable<T>;
  return Source([source](typename Source::Next next, typename Source::Completed completed,
                         typename Source::Error error) {
    struct State {
      std::optional<T> last;
      Subscription pending;
    };
    auto state = std::make_shared<State>();
    auto flush = [weak = std::weak_ptr<State>(state), next] {
      auto s = weak.lock();
      if (!s || !s->last) return;
      T value = std::move(*s->last);
      s->last.reset();
      next(value);
    };
    Subscription upstream = source.Subscribe(
        [state, flush](const T& v) {
          const bool waiting = state->last.has_value();
          state->last = v;
          if (!waiting) state->pending = AtEndOfFrame(flush);
        },
        [state, flush, completed] {
          state->pending.Dispose();
          flush();
          if (completed) completed();
        },
        [state, error](const std::string& e) {
          state->pending.Dispose();
          state->last.reset();
          if (error) error(e);
          else detail::LogUnhandledError("ThrottleFrame", e);
        });
    return Subscription([state, up = std::make_shared<Subscription>(std::move(upstream))] {
      up->Dispose();
      state->pending.Dispose();
      state->last.reset();
    });
  });
}

}  // namespace engine
