#include "engine/base/Dispatcher.h"

#include <deque>
#include <mutex>

namespace engine {

namespace {
std::mutex queueMutex;
std::deque<std::function<void()>> queue;
}  // namespace

void MainThreadDispatcher::Post(std::function<void()> work) {
  std::lock_guard lock(queueMutex);
  queue.push_back(std::move(work));
}

int MainThreadDispatcher::Drain() {
  std::deque<std::function<void()>> batch;
  {
    std::lock_guard lock(queueMutex);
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
