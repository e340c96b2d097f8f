/*
 * Checks how a Promise completes the Task handles taken from it, and how results, errors and inner
 * tasks travel along chains of Then and Catch. Completing on the main thread runs the
 * continuations inside the Resolve or Reject call; the Later variants, called from a worker, hold
 * them back until the host steps a frame.
 */
#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "engine/reactive/MainThreadTask.h"
#include "engine/testing/HeadlessHost.h"

using engine::Promise;
using engine::Task;

TEST(ReactiveTask, ContinuationsRunInOrderOnCompletion) {
  Promise<int> promise;
  Task<int> task = promise.GetTask();
  std::vector<std::string> log;
  Task<std::string> text = task.Then([&](const int& v) {
    log.push_back("then " + std::to_string(v));
    return std::to_string(v * 2);
  });
  Task<void> done = text.Then([&](const std::string& s) { log.push_back("text " + s); });
  // The returned task is dropped here, yet the continuation still runs, because done holds it.
  done.Then([&] { log.push_back("done"); });
  EXPECT_FALSE(task.IsCompleted());
  EXPECT_TRUE(log.empty());

  EXPECT_TRUE(promise.Resolve(21));
  EXPECT_FALSE(promise.Resolve(99)) << "only the first completion counts";
  EXPECT_EQ(task.Result(), 21);
  EXPECT_EQ(text.Result(), "42");
  EXPECT_TRUE(done.IsSucceeded());
  EXPECT_EQ(log, (std::vector<std::string>{"then 21", "text 42", "done"}));

  // On a completed task a continuation runs at once.
  int late = 0;
  task.Then([&](const int& v) { late = v; });
  EXPECT_EQ(late, 21);
}

TEST(ReactiveTask, FaultsSkipContinuationsAndReachCatch) {
  Promise<void> promise;
  int ran = 0;
  std::string caught;
  Task<int> chained = promise.GetTask().Then([&] {
    // A rejected promise must leave this at 0: the error passes to chained without the
    // continuation being called.
    ++ran;
    return 1;
  });
  chained.Catch([&](const std::string& error) { caught = error; });
  promise.Reject("no network");
  EXPECT_EQ(ran, 0);
  EXPECT_TRUE(chained.IsFaulted());
  EXPECT_EQ(caught, "no network");

  // An exception inside a continuation faults its task instead of escaping.
  Task<int> thrown = Task<int>::FromResult(5).Then([](const int&) -> int { throw std::runtime_error("bad row"); });
  EXPECT_TRUE(thrown.IsFaulted());
  EXPECT_EQ(thrown.Error(), "bad row");
}

// A task whose work ends with the engine never completes: dropping its last handle must free what its
// continuations hold, or every load pending at shutdown leaks.
TEST(ReactiveTask, ANeverCompletedTaskFreesItsContinuations) {
  auto held = std::make_shared<int>(7);
  {
    Promise<int> promise;
    Task<int> task = promise.GetTask();
    task.OnComplete([held](const Task<int>&) {});
    // Covers two levels: the task made by Then is held by the pending one and in turn holds the
    // Catch handler, so freeing must reach down the chain.
    task.Then([held](const int&) {}).Catch([held](const std::string&) {});
    EXPECT_GT(held.use_count(), 1);
  }
  // Back to the single local owner: the promise and task handles went with the scope, and with
  // them the copies captured above.
  EXPECT_EQ(held.use_count(), 1);

  // Still pending and still held, a task completes as before.
  Promise<int> promise;
  int seen = 0;
  promise.GetTask().OnComplete([&](const Task<int>& done) { seen = done.Result(); });
  promise.Resolve(5);
  EXPECT_EQ(seen, 5);
}

TEST(ReactiveTask, AContinuationMayReturnATask) {
  Promise<int> first;
  Promise<std::string> second;
  Task<std::string> both = first.GetTask().Then([&](const int&) { return second.GetTask(); });
  // This runs the continuation, which returns a task that is still pending, so both stays open
  // until second is resolved.
  first.Resolve(1);
  EXPECT_FALSE(both.IsCompleted()) << "follows the inner task";
  second.Resolve("loaded");
  EXPECT_EQ(both.Result(), "loaded");

  Promise<int> failing;
  Task<void> inner = failing.GetTask().Then([](const int&) { return Task<void>::FromError("missing asset"); });
  failing.Resolve(0);
  EXPECT_EQ(inner.Error(), "missing asset");
}

TEST(ReactiveTask, WorkerCompletionsArriveOnTheMainThreadInTheNextFrame) {
  engine::HeadlessHost host;
  Promise<int> promise;
  std::thread::id ranOn;
  int value = 0;
  promise.GetTask().Then([&](const int& v) {
    ranOn = std::this_thread::get_id();
    value = v;
  });
  // The worker gets its own copy of the promise, and both copies refer to the same task. The
  // lambda is mutable because a captured copy is const otherwise.
  std::thread worker([promise]() mutable { promise.ResolveLater(7); });
  // Joining first guarantees that the result has been handed in before the frame is stepped, and
  // that reading value here does not race with the worker.
  worker.join();
  EXPECT_EQ(value, 0) << "nothing runs on the worker";
  host.Step();
  EXPECT_EQ(value, 7);
  EXPECT_EQ(ranOn, std::this_thread::get_id());

  Promise<void> failing;
  std::string error;
  failing.GetTask().Catch([&](const std::string& e) { error = e; });
  std::thread([failing]() mutable { failing.RejectLater("timed out"); }).join();
  host.Step();
  EXPECT_EQ(error, "timed out");
}
