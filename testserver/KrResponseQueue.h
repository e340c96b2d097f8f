#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>

namespace Kestrune {

// The requests waiting for their turn: the runner's per-frame step runs one entry (a command and the sending
// of its reply) per frame, in arrival order, whichever connection sent it.
class KrResponseQueue {
 public:
  using SendResponse = std::function<void()>;
  static constexpr size_t MaxWaiting = 100;

  // Appends the entry unless MaxWaiting entries already wait; false when it was not queued.
  bool ScheduleResponse(SendResponse entry);
  // Runs the oldest entry, if any, while holding the lock; what the entry throws passes to the caller.
  void Cycle();
  size_t GetCount() const { return count_.load(std::memory_order_relaxed); }
  void Clear();

 private:
  // Re-entrant: an entry that runs under the lock may itself schedule or clear.
  std::recursive_mutex queueLock;
  std::deque<SendResponse> responseQueue;
  std::atomic<size_t> count_{0};
};

}  // namespace Kestrune
