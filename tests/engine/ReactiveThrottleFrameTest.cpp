#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Engine.h"
#include "engine/reactive/FrameTimers.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"

using engine::FrameTimers;
using engine::Phase;
using engine::Subscription;

namespace {

// Values seen with the frame and the phase they arrived in.
struct Seen {
  std::vector<int> values;
  std::vector<int64_t> frames;
  bool inEndPhase = false;
  std::vector<bool> atEnd;
};

}  // namespace

TEST(ReactiveThrottleFrame, TheLastValueOfAFramePassesOnceAtThatFramesEnd) {
  engine::HeadlessHost host;
  engine::Subject<int> source;
  Seen seen;
  // The engine's own end-of-frame hooks run in order: the marker is set before the throttle's hook exists.
  host.engine().AddPhaseHook(Phase::EndOfFrame, [&] { seen.inEndPhase = true; });
  host.engine().AddPhaseHook(Phase::Dispatch, [&] { seen.inEndPhase = false; });
  Subscription s = FrameTimers::ThrottleFrame(source.AsObservable()).Subscribe([&](const int& v) {
    seen.values.push_back(v);
    seen.frames.push_back(engine::Time::frameCount());
    seen.atEnd.push_back(seen.inEndPhase);
  });

  // A burst within one frame's update: one value, the last, at that frame's end.
  int burst = 0;
  host.engine().AddPhaseHook(Phase::Update, [&] {
    for (int i = 0; i < burst; ++i) source.OnNext(i + 10 * static_cast<int>(engine::Time::frameCount()));
    burst = 0;
  });
  burst = 3;
  host.Step();
  ASSERT_EQ(seen.values, std::vector<int>{12});
  EXPECT_EQ(seen.frames, std::vector<int64_t>{1});
  EXPECT_EQ(seen.atEnd, std::vector<bool>{true}) << "after the frame's render, not in its update";

  // A quiet frame passes nothing; each frame with values passes its own last one.
  host.Step();
  burst = 1;
  host.Step();
  burst = 2;
  host.Step();
  EXPECT_EQ(seen.values, (std::vector<int>{12, 30, 41}));
  EXPECT_EQ(seen.frames, (std::vector<int64_t>{1, 3, 4}));

  // A value given between frames passes at the end of the next frame.
  source.OnNext(99);
  EXPECT_EQ(seen.values.size(), 3u);
  host.Step();
  EXPECT_EQ(seen.values.back(), 99);
  EXPECT_EQ(seen.frames.back(), 5);
}

TEST(ReactiveThrottleFrame, ADroppedSubscriptionPassesNothingAndCompletionPassesWhatWaits) {
  engine::HeadlessHost host;
  engine::Subject<int> source;
  std::vector<int> values;
  {
    Subscription s = FrameTimers::ThrottleFrame(source.AsObservable()).Subscribe([&](const int& v) { values.push_back(v); });
    source.OnNext(1);
  }
  host.Step();
  EXPECT_TRUE(values.empty()) << "dropped before the frame's end";

  int completions = 0;
  Subscription s = FrameTimers::ThrottleFrame(source.AsObservable())
                       .Subscribe([&](const int& v) { values.push_back(v); }, [&] { ++completions; });
  source.OnNext(2);
  source.OnNext(3);
  source.OnCompleted();
  EXPECT_EQ(values, std::vector<int>{3}) << "the waiting value, then the end";
  EXPECT_EQ(completions, 1);
  host.Step();
  EXPECT_EQ(values, std::vector<int>{3}) << "and nothing more at the frame's end";
}

TEST(ReactiveThrottleFrame, AnObservableValueGivesItsCurrentValueAtTheFirstFramesEnd) {
  engine::HeadlessHost host;
  engine::ObservableValue<int> value{5};
  std::vector<int> seen;
  Subscription s = FrameTimers::ThrottleFrame(value.AsObservable()).Subscribe([&](const int& v) { seen.push_back(v); });
  EXPECT_TRUE(seen.empty()) << "not at subscription";
  value.SetValue(6);
  value.SetValue(7);
  host.Step();
  EXPECT_EQ(seen, std::vector<int>{7});
}

TEST(ReactiveThrottleFrame, WithoutAnEngineAValuePassesAtOnce) {
  engine::Subject<int> source;
  std::vector<int> seen;
  Subscription s = FrameTimers::ThrottleFrame(source.AsObservable()).Subscribe([&](const int& v) { seen.push_back(v); });
  source.OnNext(4);
  EXPECT_EQ(seen, std::vector<int>{4});
}
