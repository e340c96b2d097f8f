#pragma once

#include <memory>
#include <string>
#include <utility>

#include "engine/reactive/FrameTimers.h"
#include "engine/reactive/Observable.h"

namespace engine {

// The values of both sources as they come; it completes once both have, and fails with the first error.
template <class T>
Observable<T> Merge(const Observable<T>& first, const Observable<T>& second) {
  using Source = Observable<T>;
  return Source([first, second](typename Source::Next next, typename Source::Completed completed,
                                typename Source::Error error) {
    struct State {
      int open = 2;
      bool ended = false;
      Subscription a;
      Subscription b;
    };
    auto state = std::make_shared<State>();
    auto onCompleted = [state, completed] {
      if (state->ended || --state->open > 0) return;
      state->ended = true;
      if (completed) completed();
    };
    auto onError = [state, error](const std::string& e) {
      if (state->ended) return;
      state->ended = true;
      state->a.Dispose();
      state->b.Dispose();
      if (error) error(e);
      else detail::LogUnhandledError("Merge", e);
    };
    auto onNext = [state, next](const T& v) {
      if (!state->ended && next) next(v);
    };
    state->a = first.Subscribe(onNext, onCompleted, onError);
    if (!state->ended) state->b = second.Subscribe(onNext, onCompleted, onError);
    return Subscription([state] {
      state->ended = true;
      state->a.Dispose();
      state->b.Dispose();
    });
  });
}

// The source, failing with `message` when it has neither given a value nor ended within `seconds` of the
// subscription (on the frame clock `time` names); after its first value the limit no longer applies. The time
// limit ends the subscription to the source, nothing more.
template <class T>
Observable<T> Timeout(const Observable<T>& source, double seconds, FrameTime time = FrameTime::Scaled,
                      std::string message = "timeout") {
  using Source = Observable<T>;
  return Source([source, seconds, time, message](typename Source::Next next, typename Source::Completed completed,
                                                 typename Source::Error error) {
    struct State {
      bool heard = false;
      bool ended = false;
      Subscription upstream;
      Subscription timer;
    };
    auto state = std::make_shared<State>();
    state->upstream = source.Subscribe(
        [state, next](const T& v) {
          if (state->ended) return;
          state->heard = true;
          state->timer.Dispose();
          if (next) next(v);
        },
        [state, completed] {
          if (state->ended) return;
          state->ended = true;
          state->timer.Dispose();
          if (completed) completed();
        },
        [state, error](const std::string& e) {
          if (state->ended) return;
          state->ended = true;
          state->timer.Dispose();
          if (error) error(e);
          else detail::LogUnhandledError("Timeout", e);
        });
    if (!state->ended && !state->heard) {
      state->timer = FrameTimers::Timer(seconds, time).Subscribe([weak = std::weak_ptr<State>(state), error,
                                                                   message](int64_t) {
        auto s = weak.lock();
        if (!s || s->ended || s->heard) return;
        s->ended = true;
        s->upstream.Dispose();
        if (error) error(message);
        else detail::LogUnhandledError("Timeout", message);
      });
    }
    return Subscription([state] {
      state->ended = true;
      state->upstream.Dispose();
      state->timer.Dispose();
    });
  });
}

}  // namespace engine
