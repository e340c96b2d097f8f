#pragma once

#include <functional>

namespace engine {

// A thread-safe queue of work for the main thread: worker threads post, and each frame drains it oldest first.
// Work posted while a drain runs waits for the next drain, so a frame never loops on itself.
class MainThreadDispatcher {
 public:
  static void Post(std::function<void()> work);
  // Runs what was queued before the call; returns how many ran.
  static int Drain();
  static int Pending();
  static void Clear();
};

}  // namespace engine
