#include "engine/routine/Routine.h"

#include <algorithm>
#include <new>

#include "engine/base/Log.h"
#include "engine/time/Time.h"

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define KR_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define KR_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define KR_POISON(p, n) ((void)(p), (void)(n))
#define KR_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace engine {

namespace {
// Frame times are sums of float deltas; a wait of 0.1 s at 60 fps must end on the sixth frame, not the seventh.
constexpr double kTimeEpsilon = 1e-6;

// Routine blocks in steps of 32 bytes up to 4 KB; larger ones go straight to the heap. What is kept never exceeds
// what was once in use at the same time, and is capped besides, against a one-off burst.
constexpr std::size_t kBlockStep = 32;
constexpr std::size_t kBlockClasses = 128;
constexpr std::size_t kMaxKeptBytes = std::size_t{16} << 20;

struct FreeBlock {
  FreeBlock* next;
};

struct BlockPool {
  FreeBlock* heads[kBlockClasses] = {};
  std::size_t keptBytes = 0;
  std::size_t keptBlocks = 0;
  ~BlockPool();
};

// Set once the thread's pool is gone (thread exit, program end): blocks freed later go straight to the heap.
thread_local bool poolGone = false;
thread_local BlockPool pool;

BlockPool::~BlockPool() {
  for (FreeBlock*& head : heads)
    while (head) {
      KR_UNPOISON(head, sizeof(FreeBlock));
      FreeBlock* next = head->next;
      ::operator delete(head);
      head = next;
    }
  poolGone = true;
}

std::size_t ClassOf(std::size_t size) { return (size + kBlockStep - 1) / kBlockStep; }
}  // namespace

namespace detail {

void* AllocateRoutineBlock(std::size_t size) {
  const std::size_t c = ClassOf(size);
  if (c == 0 || c >= kBlockClasses || poolGone) return ::operator new(size);
  if (FreeBlock* block = pool.heads[c]) {
    KR_UNPOISON(block, c * kBlockStep);
    pool.heads[c] = block->next;
    pool.keptBytes -= c * kBlockStep;
    --pool.keptBlocks;
    return block;
  }
  return ::operator new(c * kBlockStep);
}

void FreeRoutineBlock(void* block, std::size_t size) noexcept {
  if (!block) return;
  const std::size_t c = ClassOf(size);
  if (c == 0 || c >= kBlockClasses || poolGone || pool.keptBytes + c * kBlockStep > kMaxKeptBytes) {
    ::operator delete(block);
    return;
  }
  auto* free = static_cast<FreeBlock*>(block);
  free->next = pool.heads[c];
  pool.heads[c] = free;
  pool.keptBytes += c * kBlockStep;
  ++pool.keptBlocks;
  KR_POISON(block, c * kBlockStep);
}

std::size_t RoutineBlocksKept() noexcept { return poolGone ? 0 : pool.keptBlocks; }

}  // namespace detail

Routine& Routine::operator=(Routine&& o) noexcept {
  if (this != &o) {
    if (handle_) handle_.destroy();
    handle_ = o.handle_;
    o.handle_ = {};
  }
  return *this;
}

Routine::~Routine() {
  if (handle_) handle_.destroy();
}

std::coroutine_handle<> Routine::promise_type::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.parent) {
    if (p.task) p.task->leaf = p.parent;
    return p.parent;
  }
  if (p.task) p.task->finished = true;
  return std::noop_coroutine();
}

std::coroutine_handle<> Routine::await_suspend(Handle parent) {
  auto& child = handle_.promise();
  child.parent = parent;
  child.task = parent.promise().task;
  if (child.task) child.task->leaf = handle_;
  return handle_;
}

void Routine::await_resume() {
  if (handle_ && handle_.promise().exception) std::rethrow_exception(handle_.promise().exception);
}

namespace detail {

bool WaitAwaiter::await_ready() const {
  // A condition that already holds does not cost a frame.
  return kind == WaitKind::Until && until && until();
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
  RoutineTask* task = h.promise().task;
  if (!task) return;
  task->wait = kind;
  task->suspendFrame = Time::frameCount();
  task->until = nullptr;
  switch (kind) {
    case WaitKind::ScaledSeconds: task->target = Time::time() + seconds; break;
    case WaitKind::RealSeconds: task->target = Time::unscaledTime() + seconds; break;
    case WaitKind::Until: task->until = until; break;
    default: break;
  }
}

}  // namespace detail

namespace {
// Holds compaction off while a pass walks the task list by index, also when a wait's condition throws.
struct DepthHold {
  explicit DepthHold(int& depth) : depth_(depth) { ++depth_; }
  ~DepthHold() { --depth_; }
  DepthHold(const DepthHold&) = delete;
  DepthHold& operator=(const DepthHold&) = delete;
  int& depth_;
};
}  // namespace

RoutineScheduler::~RoutineScheduler() { StopEverything(); }

RoutineHandle RoutineScheduler::Start(Behaviour* owner, Routine routine) {
  if (!routine.valid() || routine.done()) return {};
  auto task = std::allocate_shared<RoutineTask>(detail::RoutineBlockAllocator<RoutineTask>());
  task->id = nextId_++;
  task->owner = owner;
  task->root = std::move(routine);
  task->root.handle_.promise().task = task.get();
  task->leaf = task->root.handle_;
  tasks_.push_back(task);
  Resume(task);
  return RoutineHandle(task);
}

void RoutineScheduler::Resume(const std::shared_ptr<RoutineTask>& task) {
  task->wait = WaitKind::None;
  task->running = true;
  ++depth_;
  task->leaf.resume();
  --depth_;
  task->running = false;
  if (task->finished) {
    if (auto& e = task->root.handle_.promise().exception) {
      try {
        std::rethrow_exception(e);
      } catch (const std::exception& ex) {
        Log::Exception("Routine ended by an exception: {}", ex.what());
      } catch (...) {
        Log::Exception("Routine ended by an unknown exception");
      }
    }
    Finish(task);
  } else if (task->stopRequested) {
    Finish(task);
  }
}

void RoutineScheduler::Finish(const std::shared_ptr<RoutineTask>& task) {
  task->finished = true;
  task->owner = nullptr;
  task->until = nullptr;
  // Destroying the root frame destroys every nested routine with it.
  task->root = Routine();
  task->leaf = {};
  if (depth_ == 0) Compact();
}

void RoutineScheduler::Stop(const RoutineHandle& handle) {
  auto task = handle.Lock();
  if (!task || task->finished) return;
  task->stopRequested = true;
  if (!task->running) Finish(task);
}

void RoutineScheduler::StopAll(Behaviour* owner) {
  // By index, compaction held off: a destroyed object's routines are stopped without a list of them. Routines
  // started meanwhile (by a stopped frame's destructors) are not stopped here.
  {
    DepthHold hold(depth_);
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
      if (tasks_[i]->owner != owner || tasks_[i]->finished) continue;
      std::shared_ptr<RoutineTask> t = tasks_[i];
      t->stopRequested = true;
      if (!t->running) Finish(t);
    }
  }
  Compact();
}

void RoutineScheduler::StopEverything() {
  auto all = tasks_;
  for (auto& t : all) {
    t->stopRequested = true;
    if (!t->running) Finish(t);
  }
  if (depth_ == 0) tasks_.clear();
}

void RoutineScheduler::RunFrameWaits() {
  const int64_t frame = Time::frameCount();
  // By index over the tasks there at the start, compaction held off until the end: routines started while
  // resuming wait for the next pass, and the steady frame copies no list.
  {
    DepthHold hold(depth_);
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
      std::shared_ptr<RoutineTask> task = tasks_[i];
      if (task->finished || task->stopRequested || task->running) continue;
      if (task->suspendFrame >= frame) continue;  // waited during this very frame
      bool ready = false;
      switch (task->wait) {
        case WaitKind::NextFrame: ready = true; break;
        case WaitKind::ScaledSeconds: ready = Time::time() + kTimeEpsilon >= task->target; break;
        case WaitKind::RealSeconds: ready = Time::unscaledTime() + kTimeEpsilon >= task->target; break;
        case WaitKind::Until: ready = !task->until || task->until(); break;
        case WaitKind::None: ready = true; break;
        case WaitKind::EndOfFrame: break;
      }
      if (ready && !task->finished && !task->stopRequested) Resume(task);
    }
  }
  Compact();
}

void RoutineScheduler::RunEndOfFrame() {
  // A task's wait changes only when it runs itself, so checking each in turn resumes the same tasks as
  // gathering them first would.
  {
    DepthHold hold(depth_);
    const size_t count = tasks_.size();
    for (size_t i = 0; i < count; ++i) {
      std::shared_ptr<RoutineTask> task = tasks_[i];
      if (!task->finished && !task->stopRequested && !task->running && task->wait == WaitKind::EndOfFrame)
        Resume(task);
    }
  }
  Compact();
}

void RoutineScheduler::Compact() {
  if (depth_ > 0) return;
  std::erase_if(tasks_, [](const auto& t) { return t->finished; });
}

size_t RoutineScheduler::Count() const {
  return static_cast<size_t>(std::count_if(tasks_.begin(), tasks_.end(), [](auto& t) { return !t->finished; }));
}

}  // namespace engine
