/*
 * Checks frame-driven timers by stepping a headless engine a known number of frames and comparing
 * the frame counts at which values arrive. A recorder subscribed to a timer notes the frame, the
 * value and the completion, so each expectation is a schedule rather than a wall-clock wait. A
 * timer belongs to the engine present when it is subscribed, and dropping its subscription stops
 * it.
 */
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "ValuesTestSupport.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"

using engine::FrameTime;
using engine::FrameTimers;
using engine::Subscription;

namespace {

// Steps one frame at a time and records the frame count whenever the subscribed timer fires.
struct Recorder {
  std::vector<int64_t> frames;
  std::vector<int64_t> values;
  int completions = 0;
  Subscription Watch(const engine::Observable<int64_t>& timer) {
    // The handlers keep a pointer to this recorder, so it must stay in place and outlive the
    // returned subscription; the tests declare it first for that reason.
    return timer.Subscribe(
        [this](const int64_t& v) {
          frames.push_back(engine::Time::frameCount());
          values.push_back(v);
        },
        [this] { ++completions; });
  }
};

}  // namespace

TEST(ReactiveTimers, TimerFiresOnceWhenDueAndCompletes) {
  engine::HeadlessHost host(0.1);
  host.Step();  // frame 1, time 0.1
  Recorder r;
  // The delay counts from the time at subscription, not from the engine's start.
  Subscription s = r.Watch(FrameTimers::Timer(0.3));
  host.Step(5);
  EXPECT_EQ(r.frames, std::vector<int64_t>{4}) << "0.1 + 0.3 is reached in frame 4";
  EXPECT_EQ(r.values, std::vector<int64_t>{0});
  EXPECT_EQ(r.completions, 1);
  EXPECT_EQ(FrameTimers::ActiveCount(), 0u);

  Recorder zero;
  // Five more steps ended at frame 6, so the next one is frame 7.
  Subscription z = zero.Watch(FrameTimers::Timer(0));
  EXPECT_TRUE(zero.frames.empty()) << "never in the frame it was made in";
  host.Step();
  EXPECT_EQ(zero.frames, std::vector<int64_t>{7});
}

TEST(ReactiveTimers, IntervalKeepsItsScheduleAndStopsWhenDropped) {
  engine::HeadlessHost host(0.25);
  Recorder r;
  {
    Subscription s = r.Watch(FrameTimers::Interval(1.0));
    // 3.5 seconds are 14 frames of 0.25, enough for three periods of four frames.
    host.StepSeconds(3.5);
  }
  // These frames pass 16 and 20, where a live interval would fire again. Dropping it also gives no
  // completion.
  host.Step(8);
  EXPECT_EQ(r.values, (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(r.frames, (std::vector<int64_t>{4, 8, 12}));
  EXPECT_EQ(r.completions, 0);

  // After a long frame the interval catches up one period per frame.
  Recorder late;
  Subscription s = late.Watch(FrameTimers::Interval(0.3, FrameTime::Unscaled));
  const int64_t before = engine::Time::frameCount();
  host.StepWithDelta(1.0);
  // The long frame leaves 0.3, 0.6 and 0.9 due together. The third short frame fires nothing,
  // since 1.03 is still short of 1.2.
  for (int i = 0; i < 3; ++i) host.StepWithDelta(0.01);
  EXPECT_EQ(late.frames, (std::vector<int64_t>{before + 1, before + 2, before + 3}));
  EXPECT_EQ(late.values, (std::vector<int64_t>{0, 1, 2}));
}

TEST(ReactiveTimers, ScaledTimersHoldWhileTheGameIsPaused) {
  engine::HeadlessHost host(0.25);
  Recorder scaled, unscaled;
  Subscription a = scaled.Watch(FrameTimers::Timer(1.0));
  Subscription b = unscaled.Watch(FrameTimers::Timer(1.0, FrameTime::Unscaled));
  engine::Time::SetTimeScale(0);
  // Four frames make one unscaled second, while scaled time stands still and the scaled timer
  // keeps its whole second to wait.
  host.Step(4);
  EXPECT_TRUE(scaled.frames.empty());
  EXPECT_EQ(unscaled.frames, std::vector<int64_t>{4});
  engine::Time::SetTimeScale(1);
  host.Step(4);
  EXPECT_EQ(scaled.frames, std::vector<int64_t>{8});
}

TEST(ReactiveTimers, EveryFrameAndNextFrame) {
  engine::HeadlessHost host;
  Recorder every;
  int next = 0, nextDone = 0;
  Subscription e = every.Watch(FrameTimers::EveryFrame());
  Subscription n = FrameTimers::NextFrame().Subscribe([&](const engine::Unit&) { ++next; }, [&] { ++nextDone; });
  host.Step(3);
  EXPECT_EQ(every.values, (std::vector<int64_t>{0, 1, 2}));
  EXPECT_EQ(every.frames, (std::vector<int64_t>{1, 2, 3}));
  EXPECT_EQ(next, 1);
  EXPECT_EQ(nextDone, 1);

  // Ending a timer from inside its own handler, and starting one there.
  Subscription self;
  // The recorder takes int64_t values, so the handler maps the unit to 42. The handler runs in
  // frame 4, and the timer it starts waits for frame 5.
  Recorder started;
  Subscription inner;
  int calls = 0;
  self = FrameTimers::EveryFrame().Subscribe([&](const int64_t&) {
    ++calls;
    self.Dispose();
    inner = started.Watch(FrameTimers::NextFrame().Select([](const engine::Unit&) { return int64_t{42}; }));
  });
  host.Step(3);
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(started.values, std::vector<int64_t>{42});
  EXPECT_EQ(started.frames, std::vector<int64_t>{5});
}

TEST(ReactiveTimers, TimersEndWithTheirEngine) {
  int fired = 0;
  // Declared outside the block so that the subscription outlives the first engine.
  Subscription s;
  {
    engine::HeadlessHost first;
    s = FrameTimers::EveryFrame().Subscribe([&](const int64_t&) { ++fired; });
    first.Step(2);
    EXPECT_EQ(FrameTimers::ActiveCount(), 1u);
  }
  engine::HeadlessHost second;
  second.Step(2);
  EXPECT_EQ(fired, 2);
  EXPECT_EQ(FrameTimers::ActiveCount(), 0u);
  s.Dispose();  // ending it after its engine is gone is harmless
}

TEST(ReactiveTimers, NoEngineNoTimer) {
  testsupport::LogCapture log;
  int fired = 0;
  Subscription s = FrameTimers::Timer(0).Subscribe([&](const int64_t&) { ++fired; });
  EXPECT_EQ(log.Count(engine::LogType::Warning), 1);
  // An engine made later does not revive the timer that was refused at subscription.
  engine::HeadlessHost host;
  host.Step(2);
  EXPECT_EQ(fired, 0);
}
