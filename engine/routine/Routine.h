#pragma once

#include <coroutine>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <vector>

namespace engine {

struct RoutineTask;
class Behaviour;

// A frame routine: a C++20 coroutine that waits on frames, time or conditions and is resumed by the engine.
// Write routines as member functions or free functions taking their parameters by value; never as a lambda
// with captures (the closure dies before the routine does). g++ 12 destroys a lambda made inside a co_await
// operand twice: give a condition that captures more than plain values a name first
// (`auto wait = WaitUntil([state] {...}); co_await wait;`).
//
//   Routine Blink(Ref<GameObject> go) {
//     while (go) { go->SetActive(!go->activeSelf()); co_await WaitForSeconds(0.5f); }
//   }
//
// `co_await OtherRoutine()` runs a nested routine to its end within the caller; when it finishes without
// waiting, the caller goes on in the same frame.
class Routine {
 public:
  struct promise_type;
  using Handle = std::coroutine_handle<promise_type>;

  struct promise_type {
    RoutineTask* task = nullptr;
    Handle parent{};
    std::exception_ptr exception;

    Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
    std::suspend_always initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      bool await_ready() noexcept { return false; }
      std::coroutine_handle<> await_suspend(Handle h) noexcept;
      void await_resume() noexcept {}
    };
    FinalAwaiter final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { exception = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&& o) noexcept : handle_(o.handle_) { o.handle_ = {}; }
  Routine& operator=(Routine&& o) noexcept;
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine();

  bool valid() const { return static_cast<bool>(handle_); }
  bool done() const { return !handle_ || handle_.done(); }

  // Awaiting a routine nests it.
  bool await_ready() const noexcept { return done(); }
  std::coroutine_handle<> await_suspend(Handle parent);
  void await_resume();

 private:
  friend class RoutineScheduler;
  explicit Routine(Handle h) : handle_(h) {}
  Handle handle_{};
};

// What a routine waits for; set by the awaitables below.
enum class WaitKind : uint8_t { None, NextFrame, EndOfFrame, ScaledSeconds, RealSeconds, Until };

struct RoutineTask {
  int id = 0;
  Behaviour* owner = nullptr;
  Routine root;
  Routine::Handle leaf{};
  WaitKind wait = WaitKind::None;
  int64_t suspendFrame = 0;
  double target = 0;
  std::function<bool()> until;
  bool running = false;
  bool stopRequested = false;
  bool finished = false;
};

// A handle to a started routine; it does not keep the routine alive.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  explicit RoutineHandle(std::weak_ptr<RoutineTask> task) : task_(std::move(task)) {}
  bool IsRunning() const {
    auto t = task_.lock();
    return t && !t->finished && !t->stopRequested;
  }
  explicit operator bool() const { return IsRunning(); }
  std::shared_ptr<RoutineTask> Lock() const { return task_.lock(); }

 private:
  std::weak_ptr<RoutineTask> task_;
};

namespace detail {
struct WaitAwaiter {
  WaitKind kind;
  double seconds = 0;
  std::function<bool()> until;
  bool await_ready() const;
  void await_suspend(Routine::Handle h);
  void await_resume() const noexcept {}
};
}  // namespace detail

// Resumes in the routine phase of the next frame.
inline detail::WaitAwaiter WaitNextFrame() { return {WaitKind::NextFrame}; }
// Resumes in the end-of-frame phase of this frame (after rendering).
inline detail::WaitAwaiter WaitForEndOfFrame() { return {WaitKind::EndOfFrame}; }
// Scaled seconds: resumes in the routine phase of the first later frame whose scaled time has reached the
// target. A time scale of 0 holds it; 0 seconds resumes on the next frame.
inline detail::WaitAwaiter WaitForSeconds(double seconds) { return {WaitKind::ScaledSeconds, seconds}; }
// Unscaled seconds, unaffected by the time scale.
inline detail::WaitAwaiter WaitForSecondsRealtime(double seconds) { return {WaitKind::RealSeconds, seconds}; }
// Resumes once the condition is true, checked in each routine phase; when it already holds, goes on at once.
inline detail::WaitAwaiter WaitUntil(std::function<bool()> condition) {
  return {WaitKind::Until, 0, std::move(condition)};
}
inline detail::WaitAwaiter WaitWhile(std::function<bool()> condition) {
  return {WaitKind::Until, 0, [c = std::move(condition)] { return !c(); }};
}

// Runs the routines of the engine: started and owned by behaviours, resumed by the engine's phases.
class RoutineScheduler {
 public:
  RoutineScheduler() = default;
  ~RoutineScheduler();
  RoutineHandle Start(Behaviour* owner, Routine routine);
  void Stop(const RoutineHandle& handle);
  void StopAll(Behaviour* owner);
  void StopEverything();
  // Resume the routines whose waits are over, except end-of-frame waits.
  void RunFrameWaits();
  // Resume the routines waiting for the end of this frame.
  void RunEndOfFrame();
  size_t Count() const;

 private:
  void Resume(const std::shared_ptr<RoutineTask>& task);
  void Finish(const std::shared_ptr<RoutineTask>& task);
  void Compact();
  std::vector<std::shared_ptr<RoutineTask>> tasks_;
  int nextId_ = 1;
  int depth_ = 0;
};

}  // namespace engine
