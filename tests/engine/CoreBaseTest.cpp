/*
 * Exercises the engine's base services: logging, random numbers, the main-thread queue, time and
 * the phase hooks of a frame. Tests that need frames build a HeadlessHost and advance it with
 * Step. Log lines and closures coming from other threads are expected to surface in the next Step,
 * on the thread that calls it. The callbacks write into local variables by reference, so log
 * subscribers are removed before their test returns.
 */
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

#include "engine/base/Dispatcher.h"
#include "engine/base/Log.h"
#include "engine/base/Random.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"

using namespace engine;

namespace {

TEST(CoreLog, SubscribersReceiveInOrderAndWorkerMessagesArriveOnTheMainThread) {
  HeadlessHost host;
  std::vector<std::string> got;
  std::thread::id mainId = std::this_thread::get_id();
  bool allOnMain = true;
  int id = Log::Subscribe([&](LogType type, const std::string& msg) {
    allOnMain = allOnMain && std::this_thread::get_id() == mainId;
    got.push_back(std::string(LogTypeName(type)) + ":" + msg);
  });
  Log::Info("one {}", 1);
  Log::Error("two");
  std::thread worker([] { Log::Warning("from worker"); });
  // After the join the warning has certainly been logged, so a count of 2 below means it is held
  // back and not that the worker was late.
  worker.join();
  EXPECT_EQ(got.size(), 2u) << "a worker's message waits for the main thread";
  host.Step();
  Log::Unsubscribe(id);
  Log::Info("not seen");
  EXPECT_EQ(got, (std::vector<std::string>{"info:one 1", "error:two", "warning:from worker"}));
  EXPECT_TRUE(allOnMain);
}

TEST(CoreLog, UnsubscribingInsideADeliveryIsSafe) {
  int calls = 0;
  // Declared ahead of the subscription because the callback reads it by reference, by which time
  // Subscribe has returned and filled it in.
  int id = 0;
  id = Log::Subscribe([&](LogType, const std::string&) {
    ++calls;
    Log::Unsubscribe(id);
  });
  Log::Info("a");
  Log::Info("b");
  EXPECT_EQ(calls, 1);
}

// A delivery goes to the subscribers as they stood when the line was logged, also for a line logged by a
// subscriber from inside a delivery.
TEST(CoreLog, ADeliveryUsesTheListAsItStoodWhenTheLineWasLogged) {
  std::vector<std::string> got;
  int second = 0, added = 0;
  const int first = Log::Subscribe([&](LogType, const std::string& msg) {
    got.push_back("1:" + msg);
    if (msg == "outer") {
      Log::Info("inner");  // nested: delivered to both before the outer line reaches the second
      Log::Unsubscribe(second);
      added = Log::Subscribe([&](LogType, const std::string& m) { got.push_back("3:" + m); });
    }
  });
  second = Log::Subscribe([&](LogType, const std::string& msg) { got.push_back("2:" + msg); });
  // Logging outer fixes the list as first and second. The first subscriber then drops the second
  // and adds a third, yet outer still reaches the second and not the third; next is the first line
  // to use the new list.
  Log::Info("outer");
  Log::Info("next");
  Log::Unsubscribe(first);
  Log::Unsubscribe(added);
  EXPECT_EQ(got, (std::vector<std::string>{"1:outer", "1:inner", "2:inner", "2:outer", "1:next", "3:next"}));
}

TEST(CoreRandom, IntegerUpperBoundExcludedFloatBoundsIncluded) {
  Random r(42);
  std::set<int> seen;
  for (int i = 0; i < 2000; ++i) {
    int v = r.Range(3, 6);
    ASSERT_GE(v, 3);
    ASSERT_LT(v, 6);
    seen.insert(v);
  }
  // With 2000 draws over three values a missing one is practically ruled out, and the fixed seed
  // makes the outcome repeat on each run.
  EXPECT_EQ(seen, (std::set<int>{3, 4, 5}));
  // An empty or reversed range returns its first argument.
  EXPECT_EQ(r.Range(5, 5), 5);
  EXPECT_EQ(r.Range(5, 2), 5);
  for (int i = 0; i < 2000; ++i) {
    float f = r.Range(-1.0f, 1.0f);
    ASSERT_GE(f, -1.0f);
    ASSERT_LE(f, 1.0f);
  }
  Random a(7), b(7);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(a.Range(0, 1000), b.Range(0, 1000)) << "same seed, same picks";
}

TEST(CoreDispatcher, DrainsOldestFirstAndDefersWorkPostedDuringADrain) {
  HeadlessHost host;
  std::vector<int> order;
  std::vector<std::thread> workers;
  // The closure posted from inside this one misses the drain under way, so the first Step gives 1,
  // 2 and the second adds 3. Otherwise a closure that posts itself again could keep a frame from
  // ending.
  MainThreadDispatcher::Post([&] {
    order.push_back(1);
    MainThreadDispatcher::Post([&] { order.push_back(3); });
  });
  MainThreadDispatcher::Post([&] { order.push_back(2); });
  host.Step();
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
  host.Step();
  EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));

  std::atomic<int> ran{0};
  for (int t = 0; t < 4; ++t)
    workers.emplace_back([&] {
      for (int i = 0; i < 100; ++i) MainThreadDispatcher::Post([&] { ++ran; });
    });
  // Joining first puts all 400 closures in the queue, so one Step has to run them all.
  for (auto& w : workers) w.join();
  host.Step();
  EXPECT_EQ(ran.load(), 400);
}

TEST(CoreTime, ScaledDeltaIsCappedUnscaledIsNot) {
  HeadlessHost host(0.5);
  host.Step();
  EXPECT_FLOAT_EQ(Time::unscaledDeltaTime(), 0.5f);
  // The frame lasts 0.5 s, above the default cap of 1/3 s, so scaled time moves by 1/3 only.
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f / 3.0f);
  Time::SetMaximumDeltaTime(1.0f);
  Time::SetTimeScale(2);
  host.Step();
  // 0.5 s at scale 2 makes 1.0 s, which just fits the raised cap. The totals are then 1/3 + 1
  // scaled and 0.5 + 0.5 unscaled.
  EXPECT_FLOAT_EQ(Time::deltaTime(), 1.0f);
  EXPECT_NEAR(Time::time(), 1.0 / 3.0 + 1.0, 1e-6);
  EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-9);
  EXPECT_EQ(Time::frameCount(), 2);
  host.clock().Advance(0.25);  // mid-frame real time moves, frame values do not
  EXPECT_NEAR(Time::realtimeSinceStartup(), 1.25, 1e-9);
  EXPECT_NEAR(Time::unscaledTime(), 1.0, 1e-9);
}

TEST(CoreHost, StepUntilReportsWhetherTheConditionHeld) {
  HeadlessHost host;
  EXPECT_TRUE(host.StepUntil([] { return Time::frameCount() >= 5; }, 10));
  EXPECT_EQ(Time::frameCount(), 5);
  // A condition that stays false uses up the whole limit: 5 + 3 = 8 frames.
  EXPECT_FALSE(host.StepUntil([] { return false; }, 3));
  EXPECT_EQ(Time::frameCount(), 8);
}

TEST(CoreEngine, PhaseHooksRunInPhaseOrder) {
  HeadlessHost host;
  std::vector<std::string> order;
  auto& e = host.engine();
  // The order of adding differs from the order of the phases, so the result cannot come from the
  // former.
  e.AddPhaseHook(Phase::Render, [&] { order.push_back("render"); });
  e.AddPhaseHook(Phase::Input, [&] { order.push_back("input"); });
  int tween = e.AddPhaseHook(Phase::Tweens, [&] { order.push_back("tweens"); });
  e.AddPhaseHook(Phase::Destroy, [&] { order.push_back("destroy"); });
  host.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"input", "tweens", "render", "destroy"}));
  e.RemovePhaseHook(tween);
  order.clear();
  host.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"input", "render", "destroy"}));
}

// Hooks are called in place: one may remove itself or others and add more while its phase runs, and the
// function it runs in stays alive until it returns.
TEST(CoreEngine, HooksChangedWhileTheirPhaseRuns) {
  HeadlessHost host;
  auto& e = host.engine();
  std::vector<std::string> order;
  int self = 0, later = 0;
  auto token = std::make_shared<int>(7);
  self = e.AddPhaseHook(Phase::Update, [&, token] {
    order.push_back("self" + std::to_string(*token));
    e.RemovePhaseHook(self);
    e.RemovePhaseHook(later);
    order.push_back("still " + std::to_string(*token));  // its captures outlive its own removal
    // Added to the phase that is running, this hook waits for the next frame, while the Render
    // hook below still runs in this one because its phase is yet to come.
    e.AddPhaseHook(Phase::Update, [&] { order.push_back("added"); });
    e.AddPhaseHook(Phase::Render, [&] { order.push_back("render"); });
  });
  later = e.AddPhaseHook(Phase::Update, [&] { order.push_back("later"); });
  // After the reset below the hook's captured copy is the last owner, so watch expires exactly
  // when the closure is destroyed.
  std::weak_ptr<int> watch = token;
  token.reset();
  host.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"self7", "still 7", "render"}));
  EXPECT_TRUE(watch.expired()) << "a removed hook is freed once its phase is over";
  order.clear();
  host.Step();
  EXPECT_EQ(order, (std::vector<std::string>{"added", "render"}));
}

}  // namespace
