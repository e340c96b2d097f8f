/*
 * Keeps the waiting entries in a deque under a recursive mutex and runs at most one per Cycle.
 * Each change to the deque's size is followed by a store to an atomic count, so GetCount needs no
 * lock.
 */
#include "testserver/KrResponseQueue.h"

#include <exception>
#include <utility>

namespace Kestrune {

bool KrResponseQueue::ScheduleResponse(const std::string& owner, SendResponse entry) {
  std::lock_guard lock(queueLock);
  if (responseQueue.size() >= MaxWaiting) return false;
  responseQueue.push_back(Entry{owner, std::move(entry), {}});
  count_.store(responseQueue.size(), std::memory_order_relaxed);
  return true;
}

bool KrResponseQueue::ScheduleAfter(const std::string& owner, SendResponse answer) {
  std::lock_guard lock(queueLock);
  // Searched from the back: with entries of A, B, A waiting, an answer for A goes behind the
  // third.
  for (auto it = responseQueue.rbegin(); it != responseQueue.rend(); ++it) {
    if (it->owner == owner) {
      it->after.push_back(std::move(answer));
      return true;
    }
  }
  return false;
}

void KrResponseQueue::Cycle() {
  // Spares an idle frame the lock. The relaxed count may lag, so emptiness is tested again under
  // the lock.
  if (GetCount() == 0) return;
  std::lock_guard lock(queueLock);
  if (responseQueue.empty()) return;
  // Taken out before it runs, since the entry may clear or extend this same deque.
  Entry entry = std::move(responseQueue.front());
  responseQueue.pop_front();
  count_.store(responseQueue.size(), std::memory_order_relaxed);
  // Every answer behind the entry still goes out when the entry (or an earlier answer) fails: each is a reply
  // a driver waits for.
  std::exception_ptr failure;
  try {
    entry.run();
  } catch (...) {
    failure = std::current_exception();
  }
  for (SendResponse& answer : entry.after) {
    try {
      answer();
    } catch (...) {
      if (!failure) failure = std::current_exception();
    }
  }
  if (failure) std::rethrow_exception(failure);
}

void KrResponseQueue::Clear() {
  std::lock_guard lock(queueLock);
  responseQueue.clear();
  count_.store(0, std::memory_order_relaxed);
}

}  // namespace Kestrune
