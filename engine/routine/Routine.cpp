#include "engine/routine/Routine.h"

#include <algorithm>

#include "engine/base/Log.h"
#include "engine/time/Time.h"

namespace engine {

namespace {
// Frame times are sums of float deltas; a wait of 0.1 s at 60 fps must end on the sixth frame, not the seventh.
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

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
  auto task = std::make_shared<RoutineTask>();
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
  std::vector<std::shared_ptr<RoutineTask>> mine;
  for (auto& t : tasks_)
    if (t->owner == owner && !t->finished) mine.push_back(t);
  for (auto& t : mine) {
    t->stopRequested = true;
    if (!t->running) Finish(t);
  }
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
