/*
 * Work collects in one vector under a mutex; Drain swaps that vector out and runs the batch with
 * the mutex released, so running work may itself call Post.
 */
#include "engine/base/Dispatcher.h"

#include <mutex>
#include <vector>

namespace engine {

namespace {
std::mutex queueMutex;
std::vector<std::function<void()>> queue;
}  // namespace

void MainThreadDispatcher::Post(std::function<void()> work) {
  std::lock_guard lock(queueMutex);
  queue.push_back(std::move(work));
}

int MainThreadDispatcher::Drain() {
  // Every frame drains, mostly nothing: an empty queue costs no allocation.
  std::vector<std::function<void()>> batch;
  {
    std::lock_guard lock(queueMutex);
    if (queue.empty()) return 0;
    // The swap leaves the queue empty, so Clear called from running work cannot cancel the rest of
    // this batch.
    batch.swap(queue);
  }
  int count = 0;
  for (auto& work : batch) {
    work();
    ++count;
  }
  return count;
}

int MainThreadDispatcher::Pending() {
  std::lock_guard lock(queueMutex);
  return static_cast<int>(queue.size());
}

void MainThreadDispatcher::Clear() {
  std::lock_guard lock(queueMutex);
  queue.clear();
}

}  // namespace engine
