/*
 * Runs timers and end-of-frame actions from hooks on the running engine's phases. Subscribing to a
 * timer reaches Start, which files an entry with the current engine's scheduler, creating the
 * scheduler and its hook on first use; Tick then walks the entries and fires those that are due.
 * The hooks own the scheduler and the end-of-frame list, while the statics and subscriptions refer
 * to them weakly, so both end with the engine. Disposing marks an entry dead, and dead timers are
 * removed only while no tick is walking the list.
 */
#include "engine/reactive/FrameTimers.h"

#include <algorithm>
#include <memory>
#include <vector>

#include "engine/Engine.h"
#include "engine/base/Log.h"

namespace engine {

namespace {

// Frame times add up inexactly: ten steps of 0.1 give 0.9999999999999999, and without the slack a
// 1 s timer would wait for an eleventh frame.
constexpr double kTimeEpsilon = 1e-6;  // the same slack as the routines' waits

enum class Kind { Once, Repeat, EveryFrame };

struct TimerEntry {
  Kind kind = Kind::Once;
  FrameTime time = FrameTime::Scaled;
  double due = 0;
  double period = 0;
  int64_t startFrame = 0;
  int64_t count = 0;
  std::function<void(const int64_t&)> fire;
  std::function<void()> completed;
  bool alive = true;
  // Kept apart from `alive`, which a one-shot also clears when it fires. This one means the
  // subscriber has left, and it holds back the completion.
  bool disposed = false;
};

// The timers of one engine. The engine's phase hook owns it, so it ends with the engine.
class Scheduler {
 public:
  Engine* engine = nullptr;
  std::vector<std::shared_ptr<TimerEntry>> entries;
  // Ticks in progress, counting nested ones. Entries are erased only at 0, as erasing earlier
  // would shift the indexes Tick is using.
  int depth = 0;

  void Tick() {
    const int64_t frame = Time::frameCount();
    const double scaled = Time::time();
    const double unscaled = Time::unscaledTime();
    ++depth;
    const size_t n = entries.size();  // timers started by a handler wait for the next frame
    for (size_t i = 0; i < n; ++i) {
      // A copy of the pointer, since a handler that starts a timer can reallocate the vector under
      // a reference.
      std::shared_ptr<TimerEntry> e = entries[i];
      if (!e->alive || frame <= e->startFrame) continue;
      const double now = e->time == FrameTime::Scaled ? scaled : unscaled;
      switch (e->kind) {
        case Kind::EveryFrame: e->fire(e->count++); break;
        case Kind::Once:
          if (now + kTimeEpsilon >= e->due) {
            // Cleared before the handler runs, so a nested tick can't fire it again and
            // ActiveCount no longer includes it.
            e->alive = false;
            e->fire(0);
            // Looked at after `fire`, because the handler may have disposed its own subscription.
            if (!e->disposed && e->completed) e->completed();
          }
          break;
        case Kind::Repeat:
          if (now + kTimeEpsilon >= e->due) {
            // Advances from the old due time, not from now. With a period of 1 and due at 1, a
            // frame at 3.5 fires and sets due to 2; the next two frames fire as well and leave it
            // at 4. A period of 0 leaves `due` in the past, so it fires every frame.
            e->due += e->period;
            e->fire(e->count++);
          }
          break;
      }
    }
    if (--depth == 0) Compact();
  }

  void Compact() {
    if (depth == 0) std::erase_if(entries, [](const std::shared_ptr<TimerEntry>& e) { return !e->alive; });
  }
};

std::weak_ptr<Scheduler>& CurrentScheduler() {
  static std::weak_ptr<Scheduler> scheduler;
  return scheduler;
}

std::shared_ptr<Scheduler> SchedulerOfRunningEngine() {
  Engine* engine = Engine::Current();
  if (!engine) return nullptr;
  auto s = CurrentScheduler().lock();
  // A scheduler whose engine is gone has expired with the engine's hooks, even if a new engine took its address.
  if (s && s->engine == engine) return s;
  s = std::make_shared<Scheduler>();
  s->engine = engine;
  engine->AddPhaseHook(Phase::Routines, [s] { s->Tick(); });
  CurrentScheduler() = s;
  return s;
}

Subscription Start(Kind kind, double seconds, FrameTime time, Observable<int64_t>::Next next,
                   Observable<int64_t>::Completed completed) {
  auto s = SchedulerOfRunningEngine();
  if (!s) {
    Log::Warning("FrameTimers: no engine is running; the timer never fires");
    return {};
  }
  auto e = std::make_shared<TimerEntry>();
  e->kind = kind;
  e->time = time;
  // A negative delay counts as 0, which is due at once but still held to the next frame by
  // `startFrame`.
  e->period = std::max(0.0, seconds);
  e->due = (time == FrameTime::Scaled ? Time::time() : Time::unscaledTime()) + e->period;
  e->startFrame = Time::frameCount();
  e->fire = std::move(next);
  e->completed = std::move(completed);
  s->entries.push_back(e);
  // Both captures are weak, so a subscription may outlive the engine and disposing it then does
  // nothing. Disposed from inside a handler, the entry is only marked, and the outermost tick
  // removes it.
  return Subscription([ws = std::weak_ptr<Scheduler>(s), we = std::weak_ptr<TimerEntry>(e)] {
    if (auto entry = we.lock()) {
      entry->alive = false;
      entry->disposed = true;
    }
    if (auto scheduler = ws.lock()) scheduler->Compact();
  });
}

// The end-of-frame actions of one engine, run in its end-of-frame phase; the hook owns it.
class FrameEnd {
 public:
  struct Entry {
    std::function<void()> action;
    bool alive = true;
  };
  Engine* engine = nullptr;
  std::vector<std::shared_ptr<Entry>> entries;
  std::vector<std::shared_ptr<Entry>> running;

  void Run() {
    // Actions asked for by these go to the next frame's end.
    running.swap(entries);
    // `alive` is checked as each entry is reached, so an action can still cancel a later one of
    // the same pass.
    for (auto& e : running)
      if (e->alive) {
        e->alive = false;
        e->action();
      }
    running.clear();
  }
};

std::weak_ptr<FrameEnd>& CurrentFrameEnd() {
  static std::weak_ptr<FrameEnd> frameEnd;
  return frameEnd;
}

}  // namespace

Subscription FrameTimers::AtEndOfFrame(std::function<void()> action) {
  Engine* engine = Engine::Current();
  if (!engine) {
    if (action) action();
    return {};
  }
  auto f = CurrentFrameEnd().lock();
  if (!f || f->engine != engine) {
    f = std::make_shared<FrameEnd>();
    f->engine = engine;
    engine->AddPhaseHook(Phase::EndOfFrame, [f] { f->Run(); });
    CurrentFrameEnd() = f;
  }
  auto e = std::make_shared<FrameEnd::Entry>();
  e->action = std::move(action);
  f->entries.push_back(e);
  return Subscription([we = std::weak_ptr<FrameEnd::Entry>(e)] {
    if (auto entry = we.lock()) {
      entry->alive = false;
      entry->action = nullptr;
    }
  });
}

Observable<int64_t> FrameTimers::Timer(double seconds, FrameTime time) {
  // The timer starts when this lambda runs, so the delay counts from the subscription and not from
  // the call to Timer.
  return Observable<int64_t>([seconds, time](Observable<int64_t>::Next next, Observable<int64_t>::Completed done) {
    return Start(Kind::Once, seconds, time, std::move(next), std::move(done));
  });
}

Observable<int64_t> FrameTimers::Interval(double seconds, FrameTime time) {
  return Observable<int64_t>([seconds, time](Observable<int64_t>::Next next, Observable<int64_t>::Completed done) {
    // `done` is stored but never called: Tick completes only the Once kind.
    return Start(Kind::Repeat, seconds, time, std::move(next), std::move(done));
  });
}

Observable<int64_t> FrameTimers::EveryFrame() {
  return Observable<int64_t>([](Observable<int64_t>::Next next, Observable<int64_t>::Completed done) {
    return Start(Kind::EveryFrame, 0, FrameTime::Unscaled, std::move(next), std::move(done));
  });
}

Observable<Unit> FrameTimers::NextFrame() {
  return Observable<Unit>([](Observable<Unit>::Next next, Observable<Unit>::Completed done) {
    // A delay of 0 is enough, as Tick skips an entry in the frame it was started in. The wrapper
    // drops the count and passes a Unit.
    return Start(
        Kind::Once, 0, FrameTime::Unscaled, [next](const int64_t&) { next(Unit{}); }, std::move(done));
  });
}

size_t FrameTimers::ActiveCount() {
  Engine* engine = Engine::Current();
  auto s = CurrentScheduler().lock();
  if (!engine || !s || s->engine != engine) return 0;
  size_t n = 0;
  // Entries that died during a running tick are still in the list, so its size would count too
  // many.
  for (auto& e : s->entries) n += e->alive ? 1 : 0;
  return n;
}

}  // namespace engine
