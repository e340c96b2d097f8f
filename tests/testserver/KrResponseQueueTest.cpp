/*
 * Exercises the queue alone, with lambdas that record their runs in place of real replies. Cycle
 * runs the oldest entry, and ScheduleAfter attaches an answer to the last waiting entry of a
 * connection, to go out in that entry's cycle. The tests cover the limit, use of the queue from
 * inside an entry, clearing and failures.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "testserver/KrResponseQueue.h"

using Kestrune::KrResponseQueue;

TEST(KrResponseQueue, RunsOneEntryPerCycleInArrivalOrderUpToAHundredWaiting) {
  KrResponseQueue queue;
  std::vector<int> ran;
  queue.Cycle();  // empty: nothing happens
  // The index is captured by value because the entry runs long after its loop pass.
  for (int i = 0; i < 100; ++i) EXPECT_TRUE(queue.ScheduleResponse([&ran, i] { ran.push_back(i); }));
  EXPECT_FALSE(queue.ScheduleResponse([&ran] { ran.push_back(-1); })) << "the 101st does not wait";
  EXPECT_EQ(queue.GetCount(), 100u);

  queue.Cycle();
  EXPECT_EQ(ran, std::vector<int>{0});
  EXPECT_TRUE(queue.ScheduleResponse([&ran] { ran.push_back(100); })) << "room again after one cycle";
  while (queue.GetCount() > 0) queue.Cycle();
  // 0 to 99 plus the later 100 make 101; the refused -1 never ran.
  ASSERT_EQ(ran.size(), 101u);
  for (int i = 0; i <= 100; ++i) EXPECT_EQ(ran[static_cast<size_t>(i)], i);
}

TEST(KrResponseQueue, EntriesMayUseTheQueueAndFailuresReachTheCaller) {
  KrResponseQueue queue;
  int later = 0;
  // An entry runs under the lock; the lock is re-entrant, so it can queue more.
  queue.ScheduleResponse([&] { queue.ScheduleResponse([&] { ++later; }); });
  queue.ScheduleResponse([] { throw std::runtime_error("entry failed"); });
  queue.Cycle();
  // Two entries were queued and one ran, but that one queued another: 2 - 1 + 1 = 2.
  EXPECT_EQ(queue.GetCount(), 2u);
  EXPECT_THROW(queue.Cycle(), std::runtime_error);
  // The lock was released: the queue goes on.
  queue.Cycle();
  EXPECT_EQ(later, 1);

  queue.ScheduleResponse([&] { ++later; });
  queue.ScheduleResponse([&] { queue.Clear(); });
  queue.Clear();
  EXPECT_EQ(queue.GetCount(), 0u);
  queue.Cycle();
  // Both entries were dropped by the direct call, so the counter keeps its value.
  EXPECT_EQ(later, 1);
}

TEST(KrResponseQueue, AnswersBehindAConnectionsLastEntryGoOutWithItEvenWhenItFails) {
  KrResponseQueue queue;
  std::vector<std::string> sent;
  EXPECT_FALSE(queue.ScheduleAfter("a", [&] { sent.push_back("never"); })) << "nothing of a's waits";
  queue.ScheduleResponse("a", [&] { sent.push_back("a1"); });
  queue.ScheduleResponse("b", [&] { throw std::runtime_error("b1 failed"); });
  queue.ScheduleResponse("a", [&] { sent.push_back("a2"); });
  EXPECT_TRUE(queue.ScheduleAfter("a", [&] { sent.push_back("a3"); }));
  EXPECT_TRUE(queue.ScheduleAfter("b", [&] { sent.push_back("b2"); }));
  EXPECT_TRUE(queue.ScheduleAfter("b", [&] { throw std::logic_error("b3 failed"); }));
  EXPECT_TRUE(queue.ScheduleAfter("b", [&] { sent.push_back("b4"); }));
  EXPECT_EQ(queue.GetCount(), 3u) << "answers take no place in the queue";

  queue.Cycle();
  // a3 is held back although a1 belongs to the same connection, because a2 still waits.
  EXPECT_EQ(sent, std::vector<std::string>{"a1"});
  // The entry's failure is reported once its answers are out; the first failure wins.
  EXPECT_THROW(queue.Cycle(), std::runtime_error);
  // b3 throws as well, yet b4 still goes out, and the caller gets b1's runtime_error rather than
  // b3's logic_error.
  EXPECT_EQ(sent, (std::vector<std::string>{"a1", "b2", "b4"}));
  queue.Cycle();
  EXPECT_EQ(sent, (std::vector<std::string>{"a1", "b2", "b4", "a2", "a3"}));
  // a2 has run, so nothing of this connection waits and the caller has to send the answer itself.
  EXPECT_FALSE(queue.ScheduleAfter("a", [] {}));
}
