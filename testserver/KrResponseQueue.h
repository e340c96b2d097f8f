#pragma once

#include <atomic>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace Kestrune {

// The requests waiting for their turn: the runner's per-frame step runs one entry (a command and the sending
// of its reply) per frame, in arrival order, whichever connection sent it.
class KrResponseQueue {
 public:
  using SendResponse = std::function<void()>;
  static constexpr size_t MaxWaiting = 100;

  // Appends the entry unless MaxWaiting entries already wait; false when it was not queued. `owner` names the
  // connection whose reply the entry sends (see ScheduleAfter).
  bool ScheduleResponse(SendResponse entry) { return ScheduleResponse(std::string(), std::move(entry)); }
  bool ScheduleResponse(const std::string& owner, SendResponse entry);
  // Sends an answer that needs no turn of its own (it runs no command) right after the last entry `owner` has
  // waiting, so that it cannot overtake that connection's earlier replies. False when `owner` has nothing
  // waiting: nothing of its is ahead, and the caller sends the answer at once. Such answers take no place among
  // the MaxWaiting.
  bool ScheduleAfter(const std::string& owner, SendResponse answer);
  // Runs the oldest entry, if any, while holding the lock, then the answers queued behind it; what they throw
  // passes to the caller once every one of them has run.
  void Cycle();
  // Entries waiting, not counting the answers behind them.
  size_t GetCount() const { return count_.load(std::memory_order_relaxed); }
  void Clear();

 private:
  struct Entry {
    std::string owner;
    SendResponse run;
    std::vector<SendResponse> after;
  };

  // Re-entrant: an entry that runs under the lock may itself schedule or clear.
  std::recursive_mutex queueLock;
  std::deque<Entry> responseQueue;
  std::atomic<size_t> count_{0};
};

}  // namespace Kestrune
