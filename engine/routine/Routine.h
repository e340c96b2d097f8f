#pragma once

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

namespace engine {

struct RoutineTask;
class Behaviour;

namespace detail {
// Routine frames and their tasks come and go every frame (a slot's work, a shop pause): freed blocks are kept by
// size for the next routine of that size, so a steady frame's routines allocate nothing. Per thread; a block
// may be freed on another thread than the one that made it.
void* AllocateRoutineBlock(std::size_t size);
void FreeRoutineBlock(void* block, std::size_t size) noexcept;
// Blocks held for reuse on this thread, for tests.
std::size_t RoutineBlocksKept() noexcept;

template <class T>
struct RoutineBlockAllocator {
  using value_type = T;
  RoutineBlockAllocator() = default;
  template <class U>
  RoutineBlockAllocator(const RoutineBlockAllocator<U>&) noexcept {}  // NOLINT: rebinding
  T* allocate(std::size_t n) { return static_cast<T*>(AllocateRoutineBlock(n * sizeof(T))); }
  void deallocate(T* p, std::size_t n) noexcept { FreeRoutineBlock(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const RoutineBlockAllocator<U>&) const noexcept { return true; }
};

// A wait's condition. Unlike std::function it keeps a closure of a few pointers or Refs inside itself (a Ref is
// not trivially copyable, which std::function would put on the heap), and a larger one in a routine block.
class RoutineCondition {
 public:
  RoutineCondition() = default;
  RoutineCondition(std::nullptr_t) {}  // NOLINT: like std::function
  template <class F>
    requires(!std::is_same_v<std::decay_t<F>, RoutineCondition> && !std::is_same_v<std::decay_t<F>, std::nullptr_t> &&
             std::is_invocable_r_v<bool, std::decay_t<F>&> && std::is_copy_constructible_v<std::decay_t<F>>)
  RoutineCondition(F&& f) {  // NOLINT: implicit, like std::function
    using Fn = std::decay_t<F>;
    if constexpr (std::is_pointer_v<Fn> || std::is_same_v<Fn, std::function<bool()>>) {
      if (!f) return;
    }
    if constexpr (kInline<Fn>) {
      ::new (static_cast<void*>(storage_)) Fn(std::forward<F>(f));
      ops_ = &kInlineOps<Fn>;
    } else {
      void* block = AllocateRoutineBlock(sizeof(Fn));
      try {
        ::new (block) Fn(std::forward<F>(f));
      } catch (...) {
        FreeRoutineBlock(block, sizeof(Fn));
        throw;
      }
      *reinterpret_cast<void**>(storage_) = block;
      ops_ = &kBlockOps<Fn>;
    }
  }
  RoutineCondition(RoutineCondition&& o) noexcept { Take(o); }
  RoutineCondition& operator=(RoutineCondition&& o) noexcept {
    if (this != &o) {
      Reset();
      Take(o);
    }
    return *this;
  }
  RoutineCondition& operator=(std::nullptr_t) noexcept {
    Reset();
    return *this;
  }
  // A copy copies the closure (an awaiter kept for reuse is copied by co_await).
  RoutineCondition(const RoutineCondition& o) {
    if (o.ops_) {
      o.ops_->copy(o.storage_, storage_);
      ops_ = o.ops_;
    }
  }
  RoutineCondition& operator=(const RoutineCondition& o) {
    if (this != &o) {
      RoutineCondition copy(o);
      *this = std::move(copy);
    }
    return *this;
  }
  ~RoutineCondition() { Reset(); }

  explicit operator bool() const noexcept { return ops_ != nullptr; }
  bool operator()() const { return ops_->call(const_cast<unsigned char*>(storage_)); }

 private:
  static constexpr std::size_t kSize = 56;
  struct Ops {
    bool (*call)(void* storage);
    void (*move)(void* from, void* to) noexcept;
    void (*copy)(const void* from, void* to);
    void (*destroy)(void* storage) noexcept;
  };
  template <class Fn>
  static constexpr bool kInline = sizeof(Fn) <= kSize && alignof(Fn) <= alignof(std::max_align_t) &&
                                  std::is_nothrow_move_constructible_v<Fn>;
  template <class Fn>
  static constexpr Ops kInlineOps = {
      [](void* s) -> bool { return static_cast<bool>((*std::launder(static_cast<Fn*>(s)))()); },
      [](void* from, void* to) noexcept {
        Fn* f = std::launder(static_cast<Fn*>(from));
        ::new (to) Fn(std::move(*f));
        f->~Fn();
      },
      [](const void* from, void* to) { ::new (to) Fn(*std::launder(static_cast<const Fn*>(from))); },
      [](void* s) noexcept { std::launder(static_cast<Fn*>(s))->~Fn(); }};
  template <class Fn>
  static constexpr Ops kBlockOps = {
      [](void* s) -> bool { return static_cast<bool>((**static_cast<Fn**>(s))()); },
      [](void* from, void* to) noexcept { *static_cast<void**>(to) = *static_cast<void**>(from); },
      [](const void* from, void* to) {
        void* block = AllocateRoutineBlock(sizeof(Fn));
        try {
          ::new (block) Fn(**static_cast<Fn* const*>(from));
        } catch (...) {
          FreeRoutineBlock(block, sizeof(Fn));
          throw;
        }
        *static_cast<void**>(to) = block;
      },
      [](void* s) noexcept {
        Fn* f = *static_cast<Fn**>(s);
        f->~Fn();
        FreeRoutineBlock(f, sizeof(Fn));
      }};

  void Take(RoutineCondition& o) noexcept {
    if (!o.ops_) return;
    o.ops_->move(o.storage_, storage_);
    ops_ = o.ops_;
    o.ops_ = nullptr;
  }
  void Reset() noexcept {
    if (!ops_) return;
    const Ops* ops = ops_;
    ops_ = nullptr;
    ops->destroy(storage_);
  }

  alignas(std::max_align_t) unsigned char storage_[kSize];
  const Ops* ops_ = nullptr;
};
}  // namespace detail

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

    static void* operator new(std::size_t size) { return detail::AllocateRoutineBlock(size); }
    static void operator delete(void* frame, std::size_t size) noexcept { detail::FreeRoutineBlock(frame, size); }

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
  detail::RoutineCondition until;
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
  RoutineCondition until;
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
template <class F>
detail::WaitAwaiter WaitUntil(F&& condition) {
  return {WaitKind::Until, 0, detail::RoutineCondition(std::forward<F>(condition))};
}
template <class F>
detail::WaitAwaiter WaitWhile(F&& condition) {
  return {WaitKind::Until, 0,
          detail::RoutineCondition([c = std::decay_t<F>(std::forward<F>(condition))]() mutable { return !c(); })};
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
