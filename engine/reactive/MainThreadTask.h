#pragma once

#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "engine/base/Dispatcher.h"

namespace engine {

template <class T = void>
class Task;
template <class T = void>
class Promise;

namespace detail {

template <class T>
using TaskValue = std::conditional_t<std::is_void_v<T>, std::monostate, T>;

template <class T>
struct TaskState {
  enum class Status { Pending, Succeeded, Faulted };
  Status status = Status::Pending;
  TaskValue<T> value{};
  std::string error;
  std::vector<std::function<void()>> continuations;

  bool Settle(Status s) {
    if (status != Status::Pending) return false;
    status = s;
    auto run = std::move(continuations);
    continuations.clear();
    for (auto& c : run) c();
    return true;
  }
};

template <class>
struct IsTask : std::false_type {};
template <class U>
struct IsTask<Task<U>> : std::true_type {};

}  // namespace detail

// The result of work that finishes later: pending, then succeeded with a value or faulted with an error text.
// Everything about a task happens on the main thread. Continuations added with Then run when it completes (at
// once when it already has), in the order they were added. Work on a worker thread completes its promise with
// ResolveLater/RejectLater, which hand the completion to the main thread through MainThreadDispatcher, so the
// continuations run in the dispatch phase of the next frame.
template <class T>
class Task {
 public:
  using State = detail::TaskState<T>;
  using Status = typename State::Status;

  Task() : state_(std::make_shared<State>()) {}  // pending forever

  static Task FromResult(detail::TaskValue<T> value = {}) {
    Task t;
    t.state_->value = std::move(value);
    t.state_->status = Status::Succeeded;
    return t;
  }
  static Task FromError(std::string error) {
    Task t;
    t.state_->error = std::move(error);
    t.state_->status = Status::Faulted;
    return t;
  }

  bool IsCompleted() const { return state_->status != Status::Pending; }
  bool IsSucceeded() const { return state_->status == Status::Succeeded; }
  bool IsFaulted() const { return state_->status == Status::Faulted; }
  // The value; a default value unless the task succeeded.
  const detail::TaskValue<T>& Result() const { return state_->value; }
  const std::string& Error() const { return state_->error; }

  // Runs `f` with the value once the task succeeds (for Task<void>, with no argument) and gives a task of what
  // `f` returns; when `f` returns a task, the result follows that task. A fault skips `f` and passes on; an
  // exception thrown by `f` faults the result with its message.
  template <class F>
  auto Then(F f) const {
    using R = decltype(Invoke(f, std::declval<const detail::TaskValue<T>&>()));
    if constexpr (detail::IsTask<R>::value) {
      using U = typename TaskInner<R>::type;
      Promise<U> next;
      OnComplete([f = std::move(f), next](const Task& done) mutable {
        if (done.IsFaulted()) {
          next.Reject(done.Error());
          return;
        }
        try {
          R inner = Invoke(f, done.Result());
          inner.OnComplete([next](const R& result) mutable { next.CompleteFrom(result); });
        } catch (const std::exception& ex) {
          next.Reject(ex.what());
        } catch (...) {
          next.Reject("unknown error");
        }
      });
      return next.GetTask();
    } else {
      Promise<R> next;
      OnComplete([f = std::move(f), next](const Task& done) mutable {
        if (done.IsFaulted()) {
          next.Reject(done.Error());
          return;
        }
        try {
          if constexpr (std::is_void_v<R>) {
            Invoke(f, done.Result());
            next.Resolve();
          } else {
            next.Resolve(Invoke(f, done.Result()));
          }
        } catch (const std::exception& ex) {
          next.Reject(ex.what());
        } catch (...) {
          next.Reject("unknown error");
        }
      });
      return next.GetTask();
    }
  }

  // Runs `f` with the error text when the task faults.
  void Catch(std::function<void(const std::string&)> f) const {
    OnComplete([f = std::move(f)](const Task& done) {
      if (done.IsFaulted()) f(done.Error());
    });
  }

  // Runs `f` with the task once it completes, either way.
  void OnComplete(std::function<void(const Task&)> f) const {
    Task self = *this;
    if (IsCompleted()) {
      f(self);
      return;
    }
    // The state holds its continuations, so a continuation holds the state only weakly: a task that never
    // completes (its work ended with the engine) is freed with them instead of keeping itself alive.
    std::weak_ptr<State> weak = state_;
    state_->continuations.push_back([weak, f = std::move(f)] {
      if (auto state = weak.lock()) f(Task(std::move(state)));
    });
  }

 private:
  template <class>
  friend class Promise;
  template <class R>
  struct TaskInner;
  template <class U>
  struct TaskInner<Task<U>> {
    using type = U;
  };
  template <class F>
  static decltype(auto) Invoke(F& f, const detail::TaskValue<T>& v) {
    if constexpr (std::is_void_v<T>) return f();
    else return f(v);
  }

  explicit Task(std::shared_ptr<State> state) : state_(std::move(state)) {}

  std::shared_ptr<State> state_;
};

// The completing side of a task. Copies complete the same task; only the first completion counts.
template <class T>
class Promise {
 public:
  using Status = typename Task<T>::Status;

  Task<T> GetTask() const { return task_; }

  // Main thread only. False when the task was already complete.
  template <class U = T>
    requires(!std::is_void_v<U>)
  bool Resolve(U value) {
    if (task_.IsCompleted()) return false;
    task_.state_->value = std::move(value);
    return task_.state_->Settle(Status::Succeeded);
  }
  bool Resolve()
    requires std::is_void_v<T>
  {
    return task_.state_->Settle(Status::Succeeded);
  }
  bool Reject(std::string error) {
    if (task_.IsCompleted()) return false;
    task_.state_->error = std::move(error);
    return task_.state_->Settle(Status::Faulted);
  }

  // From any thread: the completion happens on the main thread, in the next dispatch phase.
  template <class U = T>
    requires(!std::is_void_v<U>)
  void ResolveLater(U value) {
    MainThreadDispatcher::Post([self = *this, value = std::move(value)]() mutable { self.Resolve(std::move(value)); });
  }
  void ResolveLater()
    requires std::is_void_v<T>
  {
    MainThreadDispatcher::Post([self = *this]() mutable { self.Resolve(); });
  }
  void RejectLater(std::string error) {
    MainThreadDispatcher::Post([self = *this, error = std::move(error)]() mutable { self.Reject(std::move(error)); });
  }

 private:
  template <class>
  friend class Task;
  void CompleteFrom(const Task<T>& done) {
    if (done.IsFaulted()) {
      Reject(done.Error());
    } else if constexpr (std::is_void_v<T>) {
      Resolve();
    } else {
      Resolve(done.Result());
    }
  }

  Task<T> task_;
};

}  // namespace engine
