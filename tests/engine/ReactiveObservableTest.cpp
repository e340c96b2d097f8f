/*
 * Exercises the push side of the reactive library: values that replay their current state to a new
 * subscriber, subjects that do not, and the operators chained between a source and its handler.
 * Each test drives a source by hand and compares what the handlers recorded, including what
 * happens when a handler disposes, subscribes, sets or destroys something during a notification.
 * Delivery is synchronous, so results are checked right after the call that caused them. A
 * Subscription has to be kept in a variable or a group, because dropping it ends delivery. The
 * throttling test also needs a host that advances the frame clock.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/base/BigInteger.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subject.h"
#include "engine/testing/HeadlessHost.h"
#include "engine/time/Time.h"
#include "ValuesTestSupport.h"

using engine::BigInteger;
using engine::Notify;
using engine::ObservableValue;
using engine::Subject;
using engine::Subscription;
using engine::SubscriptionGroup;
using engine::Unit;

TEST(ReactiveValue, HandsOverTheCurrentValueAndNotifiesOnlyOnChange) {
  ObservableValue<BigInteger> money(BigInteger(100));
  std::vector<std::string> seen;
  Subscription s = money.Subscribe([&](const BigInteger& v) { seen.push_back(v.ToString()); });
  EXPECT_EQ(seen, std::vector<std::string>{"100"}) << "the current value arrives inside Subscribe";
  // Of these four calls two notify: the change to 150 and the forced one. Setting 100 again and
  // assigning 150 again compare equal to the current value and stay silent.
  money.SetValue(BigInteger(100));
  money.SetValue(BigInteger(150));
  money = BigInteger(150);
  money.SetValueAndForceNotify(BigInteger(150));
  EXPECT_EQ(seen, (std::vector<std::string>{"100", "150", "150"}));
  EXPECT_EQ(money.Value(), 150);

  // With Notify::Always the comparison is skipped, so the log holds the 0 replayed by Subscribe
  // and then one entry for each of the three calls.
  ObservableValue<int> always(0, Notify::Always);
  std::vector<int> all;
  Subscription a = always.Subscribe([&](const int& v) { all.push_back(v); });
  always.SetValue(0);
  always.SetValue(0);
  always.SetValue(1);
  EXPECT_EQ(all, (std::vector<int>{0, 0, 0, 1}));
}

TEST(ReactiveValue, DroppedSubscriptionsAndGroupsEndDelivery) {
  ObservableValue<int> v(1);
  int calls = 0;
  {
    Subscription s = v.Subscribe([&](const int&) { ++calls; });
    v.SetValue(2);
  }
  v.SetValue(3);
  // One call comes from the replay inside Subscribe and one from setting 2. Setting 3 comes after
  // the scope has destroyed the subscription.
  EXPECT_EQ(calls, 2);
  EXPECT_EQ(v.ObserverCount(), 0u);

  SubscriptionGroup group;
  // Both ways of filling a group take over the subscription. The two replays raise calls from 2 to
  // 4, and each later change adds two more.
  v.Subscribe([&](const int&) { ++calls; }).AddTo(group);
  group += v.Subscribe([&](const int&) { ++calls; });
  EXPECT_EQ(calls, 4);
  v.SetValue(4);
  EXPECT_EQ(calls, 6);
  group.Clear();
  v.SetValue(5);
  EXPECT_EQ(calls, 6);
  group.Add(v.Subscribe([&](const int&) { ++calls; }));
  EXPECT_EQ(calls, 7) << "a cleared group is used again";
  // Clear ends the members and leaves the group usable, while Dispose is final: a subscription
  // added afterwards is ended on arrival. Its replay has already run inside Subscribe by then,
  // which accounts for the eighth call.
  group.Dispose();
  group.Add(v.Subscribe([&](const int&) { ++calls; }));
  v.SetValue(6);
  EXPECT_EQ(calls, 8) << "after Dispose a new subscription ends at once (it still got the current value)";
  EXPECT_EQ(v.ObserverCount(), 0u);
}

TEST(ReactiveValue, EndingASubscriptionInsideItsOwnNotificationIsSafe) {
  ObservableValue<int> v(0);
  std::vector<std::string> log;
  // Declared before it is assigned because the handler captures it by reference. The replay of 0
  // runs before the assignment, so the handler waits for 1 before it disposes.
  Subscription first;
  first = v.Subscribe([&](const int& x) {
    log.push_back("first " + std::to_string(x));
    if (x == 1) first.Dispose();
  });
  Subscription second = v.Subscribe([&](const int& x) { log.push_back("second " + std::to_string(x)); });
  v.SetValue(1);
  v.SetValue(2);
  // Disposing the first subscription in the middle of a pass must not make the pass skip the
  // second one, hence "second 1" after "first 1".
  EXPECT_EQ(log, (std::vector<std::string>{"first 0", "second 0", "first 1", "second 1", "second 2"}));

  // A handler may also drop the value it listens to.
  auto owned = std::make_unique<ObservableValue<std::string>>("a");
  std::vector<std::string> got;
  Subscription s1 = owned->Subscribe([&](const std::string& x) {
    got.push_back(x);
    // This destroys the value while its SetValue is still running. The pass must keep the
    // observers and the text alive by itself, since s2 still receives "b" afterwards and both
    // subscriptions are disposed later than the value.
    if (x == "b") owned.reset();
  });
  Subscription s2 = owned->Subscribe([&](const std::string& x) { got.push_back("2:" + x); });
  owned->SetValue("b");
  EXPECT_EQ(owned, nullptr);
  EXPECT_EQ(got, (std::vector<std::string>{"a", "2:a", "b", "2:b"}));
}

TEST(ReactiveValue, SubscribingOrSettingInsideANotification) {
  ObservableValue<int> v(0);
  std::vector<std::string> log;
  Subscription late;
  Subscription early = v.Subscribe([&](const int& x) {
    log.push_back("early " + std::to_string(x));
    // A default-constructed subscription counts as disposed, so this reads as "not subscribed yet"
    // and prevents a second subscription if 1 arrives again.
    if (x == 1 && late.IsDisposed()) {
      // Subscribe replays 1 to the new handler at once. The pass already under way must leave the
      // newcomer out, or "late 1" would be logged twice.
      late = v.Subscribe([&](const int& y) { log.push_back("late " + std::to_string(y)); });
    }
  });
  v.SetValue(1);
  v.SetValue(2);
  EXPECT_EQ(log, (std::vector<std::string>{"early 0", "early 1", "late 1", "early 2", "late 2"}))
      << "the late subscriber gets the current value once, then only later changes";

  // A handler that clamps the value sets it again from inside the notification.
  ObservableValue<int> clamped(0);
  std::vector<int> a, b;
  Subscription ca = clamped.Subscribe([&](const int& x) {
    a.push_back(x);
    // The nested call runs a full pass with 10 before the outer pass for 15 goes on. The outer
    // pass then has to stop, or b would receive the outdated 15 after 10. The recursion ends
    // because 10 is not above the limit.
    if (x > 10) clamped.SetValue(10);
  });
  Subscription cb = clamped.Subscribe([&](const int& x) { b.push_back(x); });
  clamped.SetValue(15);
  EXPECT_EQ(clamped.Value(), 10);
  EXPECT_EQ(a, (std::vector<int>{0, 15, 10}));
  EXPECT_EQ(b, (std::vector<int>{0, 10})) << "b never sees the value that was replaced before its turn";
}

TEST(ReactiveValue, ReadOnlyViewSharesTheValue) {
  ObservableValue<bool> open(false);
  auto view = open.AsReadOnly();
  std::vector<bool> seen;
  Subscription s = view.Subscribe([&](const bool& x) { seen.push_back(x); });
  open.SetValue(true);
  EXPECT_TRUE(view.Value());
  EXPECT_EQ(seen, (std::vector<bool>{false, true}));
  // Copying a view copies the access, not the value: view and copy both read what was set through
  // open.
  auto copy = view;
  EXPECT_TRUE(copy.Value());
}

TEST(ReactiveSubject, DoesNotReplayAndCompletesOnce) {
  Subject<int> subject;
  std::vector<int> seen;
  int completions = 0;
  // Nobody is subscribed yet, so this value is lost.
  subject.OnNext(1);
  Subscription s = subject.Subscribe([&](const int& x) { seen.push_back(x); }, [&] { ++completions; });
  subject.OnNext(2);
  // A subject does not compare values, so the repeated 2 is delivered again, unlike with a default
  // ObservableValue.
  subject.OnNext(2);
  subject.OnCompleted();
  subject.OnNext(3);
  subject.OnCompleted();
  EXPECT_EQ(seen, (std::vector<int>{2, 2}));
  EXPECT_EQ(completions, 1);
  int lateCompletions = 0;
  // Subscribing to a completed subject delivers the completion inside Subscribe and no value; FAIL
  // marks any value as an error.
  Subscription late = subject.Subscribe([&](const int&) { FAIL(); }, [&] { ++lateCompletions; });
  EXPECT_EQ(lateCompletions, 1);

  Subject<Unit> clicked;
  int clicks = 0;
  Subscription c = clicked.AsObservable().Subscribe([&](const Unit&) { ++clicks; });
  clicked.OnNext();
  clicked.OnNext();
  EXPECT_EQ(clicks, 2);
}

TEST(ReactiveSubject, AnErrorEndsTheStreamOnceAndReachesLateSubscribers) {
  testsupport::LogCapture log;
  Subject<int> subject("Probe source");
  std::vector<std::string> events;
  Subscription handled = subject.Subscribe([&](const int& x) { events.push_back(std::to_string(x)); },
                                           [&] { events.push_back("completed"); },
                                           [&](const std::string& e) { events.push_back("error " + e); });
  // A subscriber without an error handler: its error becomes one error line naming the source.
  int unhandledValues = 0;
  Subscription unhandled = subject.Subscribe([&](const int&) { ++unhandledValues; });
  subject.OnNext(1);
  subject.OnError("broken");
  // The first error closes the stream, so this one, the value and the completion after it are all
  // ignored.
  subject.OnError("again");
  subject.OnNext(2);
  subject.OnCompleted();
  EXPECT_EQ(events, (std::vector<std::string>{"1", "error broken"}));
  EXPECT_EQ(unhandledValues, 1);
  // IsCompleted is true after an error as well; HasFailed tells the two endings apart.
  EXPECT_TRUE(subject.IsCompleted());
  EXPECT_TRUE(subject.HasFailed());
  // Must be an ASSERT: the failure message of the next check reads the first log line, which has
  // to exist.
  ASSERT_EQ(log.Count(engine::LogType::Error), 1);
  EXPECT_TRUE(log.Contains("Probe source")) << log.lines()[0].second;
  EXPECT_TRUE(log.Contains("broken"));

  std::string late;
  bool lateCompleted = false;
  Subscription after = subject.AsObservable().Subscribe([](const int&) { FAIL(); }, [&] { lateCompleted = true; },
                                                        [&](const std::string& e) { late = e; });
  EXPECT_EQ(late, "broken");
  EXPECT_FALSE(lateCompleted) << "an error takes the place of the completion";
  // A late subscriber without an error handler also gets the stored error, and it is logged a
  // second time. The late one above had a handler and added no line.
  Subscription lateUnhandled = subject.Subscribe([](const int&) {});
  EXPECT_EQ(log.Count(engine::LogType::Error), 2);
}

TEST(ReactiveOperators, ErrorsPassThroughEveryOperator) {
  testsupport::LogCapture log;
  Subject<int> source("Chained source");
  std::string got;
  bool completed = false;
  Subscription s = source.AsObservable()
                       .Skip(1)
                       .Where([](const int&) { return true; })
                       .DistinctUntilChanged()
                       .Select([](const int& x) { return x * 2; })
                       .ThrottleFirst(0)
                       .Take(3)
                       .Subscribe([](const int&) {}, [&] { completed = true; },
                                  [&](const std::string& e) { got = e; });
  // Skip swallows this value, so the error travels through operators that have not yet passed
  // anything on. Skip must not count the error as an item.
  source.OnNext(1);
  source.OnError("gone");
  EXPECT_EQ(got, "gone");
  EXPECT_FALSE(completed);
  EXPECT_EQ(log.Count(engine::LogType::Error), 0);

  // Through a chain without a handler at its end, the source logs it under its own name.
  Subject<int> quiet("Chained quiet source");
  Subscription q = quiet.AsObservable().Select([](const int& x) { return x; }).Take(1).Subscribe([](const int&) {});
  quiet.OnError("lost");
  ASSERT_EQ(log.Count(engine::LogType::Error), 1);
  EXPECT_TRUE(log.Contains("Chained quiet source"));

  // A take that has finished no longer listens.
  Subject<int> done;
  int errors = 0;
  Subscription t = done.AsObservable().First().Subscribe([](const int&) {}, {},
                                                         [&](const std::string&) { ++errors; });
  // The first value completes First and detaches it from the subject, so the error that follows
  // has nobody to reach.
  done.OnNext(1);
  done.OnError("after the end");
  EXPECT_EQ(errors, 0);

  // A source that fails at once.
  std::string thrown;
  // The error is delivered inside Subscribe. The second argument is the source name, which shows
  // up in the log when there is no error handler, as with thq below.
  Subscription th = engine::Observable<int>::Throw("no value", "Thrower")
                        .Subscribe([](const int&) { FAIL(); }, [] { FAIL(); },
                                   [&](const std::string& e) { thrown = e; });
  EXPECT_EQ(thrown, "no value");
  Subscription thq = engine::Observable<int>::Throw("no value", "Thrower").Subscribe([](const int&) {});
  EXPECT_TRUE(log.Contains("Thrower"));
}

TEST(ReactiveOperators, FilterMapSkipTakeAndDistinct) {
  Subject<int> source;
  std::vector<std::string> out;
  bool completed = false;
  Subscription s = source.AsObservable()
                       .Skip(1)
                       .Where([](const int& x) { return x % 2 == 0; })
                       .DistinctUntilChanged()
                       .Select([](const int& x) { return "#" + std::to_string(x); })
                       .Take(3)
                       .Subscribe([&](const std::string& x) { out.push_back(x); }, [&] { completed = true; });
  // Skip sits before the filter and takes the 2. The first 4 passes and its repeat is dropped as
  // equal, Where drops 5, then 6 passes and its repeat is dropped. The 8 is the third item and
  // completes Take, so 10 arrives after the chain has let go.
  for (int x : {2, 4, 4, 5, 6, 6, 8, 10}) source.OnNext(x);
  EXPECT_EQ(out, (std::vector<std::string>{"#4", "#6", "#8"}));
  EXPECT_TRUE(completed);
  EXPECT_EQ(source.ObserverCount(), 0u) << "a finished take lets go of its source";
}

TEST(ReactiveOperators, FirstOfAValueIsItsCurrentValue) {
  ObservableValue<int> level(3);
  std::vector<int> got;
  int completions = 0;
  // The replay of 3 already satisfies First, so the value, the completion and the release of the
  // source all happen before Subscribe returns.
  Subscription s = level.AsObservable().First().Subscribe([&](const int& x) { got.push_back(x); },
                                                          [&] { ++completions; });
  level.SetValue(4);
  EXPECT_EQ(got, std::vector<int>{3});
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(level.ObserverCount(), 0u);

  // Ending a take from inside its handler: no completion, no further values.
  Subject<int> subject;
  Subscription take;
  int seen = 0, done = 0;
  // A subject replays nothing, so the handler first runs after take has been assigned and can
  // dispose it through the captured reference.
  take = subject.AsObservable().Take(5).Subscribe(
      [&](const int&) {
        ++seen;
        take.Dispose();
      },
      [&] { ++done; });
  subject.OnNext(1);
  subject.OnNext(2);
  EXPECT_EQ(seen, 1);
  EXPECT_EQ(done, 0);
  EXPECT_EQ(subject.ObserverCount(), 0u);
}

TEST(ReactiveOperators, ThrottleFirstUsesTheFrameClock) {
  engine::HeadlessHost host(0.25);
  Subject<int> clicks;
  std::vector<int> passed;
  Subscription s = clicks.AsObservable().ThrottleFirst(1.0).Subscribe([&](const int& x) { passed.push_back(x); });
  for (int frame = 0; frame < 12; ++frame) {
    // The clock has to move before the click, so that each click carries the time of its own
    // frame.
    host.Step();
    clicks.OnNext(frame);  // one click per quarter second
  }
  // At 0.25 seconds a frame the window of 1.0 spans four frames. A click exactly one window after
  // the last passed one gets through, which gives 0, 4, 8.
  EXPECT_EQ(passed, (std::vector<int>{0, 4, 8}));

  // Unscaled throttling keeps going while the game is paused.
  engine::Time::SetTimeScale(0);
  std::vector<int> scaled, unscaled;
  Subscription a = clicks.AsObservable().ThrottleFirst(0.5).Subscribe([&](const int& x) { scaled.push_back(x); });
  Subscription b = clicks.AsObservable()
                       .ThrottleFirst(0.5, engine::FrameTime::Unscaled)
                       .Subscribe([&](const int& x) { unscaled.push_back(x); });
  // Scaled time stands still, so the window opened by the first click never ends. Unscaled time
  // still gains 0.25 a step, and 0.5 is reached again at frame 2.
  for (int frame = 0; frame < 4; ++frame) {
    host.Step();
    clicks.OnNext(frame);
  }
  EXPECT_EQ(scaled, std::vector<int>{0});
  EXPECT_EQ(unscaled, (std::vector<int>{0, 2}));
}
