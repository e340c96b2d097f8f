#include "testserver/KrResponseQueue.h"

#include <utility>

namespace Kestrune {

bool KrResponseQueue::ScheduleResponse(SendResponse entry) {
  std::lock_guard lock(queueLock);
  if (responseQueue.size() >= MaxWaiting) return false;
  responseQueue.push_back(std::move(entry));
  count_.store(responseQueue.size(), std::memory_order_relaxed);
  return true;
}

void KrResponseQueue::Cycle() {
  if (GetCount() == 0) return;
  std::lock_guard lock(queueLock);
  if (responseQueue.empty()) return;
  SendResponse entry = std::move(responseQueue.front());
  responseQueue.pop_front();
  count_.store(responseQueue.size(), std::memory_order_relaxed);
  entry();
}

void KrResponseQueue::Clear() {
  std::lock_guard lock(queueLock);
  responseQueue.clear();
  count_.store(0, std::memory_order_relaxed);
}

}  // namespace Kestrune
