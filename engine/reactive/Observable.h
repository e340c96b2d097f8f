#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/reactive/Subscription.h"
#include "engine/time/Time.h"

namespace engine {

// The value of a stream that only says "it happened".
struct Unit {
  friend constexpr bool operator==(Unit, Unit) { return true; }
};

// Which frame clock a time-based operator or timer reads: the scaled game time or the unscaled real time.
enum class FrameTime { Scaled, Unscaled };

namespace detail {

// One error-level log line for an error that reached a subscriber with no error handler.
void LogUnhandledError(std::string_view source, const std::string& error);

// The observers of one source, notified in the order they subscribed. Subscribing during a notification takes
// effect from the next one; an observer removed during a notification is not called again, and its handler is
// freed once no notification of this list is running. A source ends once, by completion or by an error; an
// observer without an error handler has the error logged instead, naming the source.
template <class T>
class ObserverList : public std::enable_shared_from_this<ObserverList<T>> {
 public:
  using NextFn = std::function<void(const T&)>;
  using CompletedFn = std::function<void()>;
  using ErrorFn = std::function<void(const std::string&)>;

  struct Entry {
    NextFn next;
    CompletedFn completed;
    ErrorFn error;
    bool alive = true;
  };

  ObserverList() = default;
  explicit ObserverList(std::string source) : source_(std::move(source)) {}
  virtual ~ObserverList() = default;

  // Adds an observer; `first` (when given) is delivered to it alone before the call returns. A source that has
  // already ended tells the new observer so at once.
  Subscription Add(NextFn next, CompletedFn completed, const T* first = nullptr, ErrorFn error = {}) {
    if (completed_) {
      if (failed_) Deliver(error, error_);
      else if (completed) completed();
      return {};
    }
    auto entry = std::make_shared<Entry>(Entry{std::move(next), std::move(completed), std::move(error), true});
    entries_.push_back(entry);
    Subscription subscription([weak = this->weak_from_this(), e = std::weak_ptr<Entry>(entry)] {
      auto list = weak.lock();
      auto entry = e.lock();
      if (list && entry) list->Remove(entry);
    });
    if (first && entry->next) {
      auto self = this->shared_from_this();
      ++depth_;
      entry->next(*first);
      --depth_;
      if (depth_ == 0) Compact();
    }
    return subscription;
  }

  void Next(const T& value) {
    NextWhile(value, [] { return true; });
  }

  // Like Next, but stops the round as soon as `keepGoing` turns false (checked after each observer).
  template <class KeepGoing>
  void NextWhile(const T& value, KeepGoing keepGoing) {
    if (completed_) return;
    auto self = this->shared_from_this();  // a handler may drop the owner of this list
    ++depth_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      auto entry = entries_[i];
      if (entry->alive && entry->next) entry->next(value);
      if (!keepGoing()) break;
    }
    if (--depth_ == 0) Compact();
  }

  void Complete() {
    if (completed_) return;
    completed_ = true;
    auto self = this->shared_from_this();
    ++depth_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      auto entry = entries_[i];
      if (!entry->alive) continue;
      entry->alive = false;
      if (entry->completed) entry->completed();
    }
    if (--depth_ == 0) Compact();
  }

  // Ends the source with an error: each observer gets it once, and nothing more after it.
  void Error(const std::string& error) {
    if (completed_) return;
    completed_ = true;
    failed_ = true;
    error_ = error;
    auto self = this->shared_from_this();
    ++depth_;
    const size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      auto entry = entries_[i];
      if (!entry->alive) continue;
      entry->alive = false;
      Deliver(entry->error, error_);
    }
    if (--depth_ == 0) Compact();
  }

  size_t Count() const {
    size_t n = 0;
    for (auto& e : entries_) n += e->alive ? 1 : 0;
    return n;
  }
  // No observer was ever added, or every one removed has been dropped: a round would reach nobody.
  bool Unobserved() const { return entries_.empty(); }
  bool IsCompleted() const { return completed_; }
  bool HasFailed() const { return failed_; }
  const std::string& Source() const { return source_; }

 private:
  void Deliver(const ErrorFn& handler, const std::string& error) const {
    if (handler) handler(error);
    else LogUnhandledError(source_, error);
  }
  void Remove(const std::shared_ptr<Entry>& entry) {
    entry->alive = false;
    if (depth_ == 0) Compact();
  }
  void Compact() {
    std::erase_if(entries_, [](const std::shared_ptr<Entry>& e) { return !e->alive; });
  }

  std::vector<std::shared_ptr<Entry>> entries_;
  int depth_ = 0;
  bool completed_ = false;
  bool failed_ = false;
  std::string error_;
  std::string source_ = "Subject";
};

}  // namespace detail

// A source of values that observers subscribe to. It is a cheap handle: copies share the same source, and
// operators return new handles that subscribe to their source when they are subscribed themselves. A source
// ends at most once: with completion, or with an error (a text) that operators pass on unchanged.
template <class T>
class Observable {
 public:
  using Next = std::function<void(const T&)>;
  using Completed = std::function<void()>;
  using Error = std::function<void(const std::string&)>;
  using SubscribeFn = std::function<Subscription(Next, Completed, Error)>;

  Observable() = default;  // never delivers anything
  // `subscribe(next, completed, error)`; an empty `error` means the subscriber does not handle errors, and the
  // source then logs them (see detail::LogUnhandledError).
  template <class F>
    requires std::is_invocable_r_v<Subscription, F&, Next, Completed, Error>
  explicit Observable(F subscribe) : subscribe_(std::make_shared<SubscribeFn>(std::move(subscribe))) {}
  // A source that never fails: `subscribe(next, completed)`.
  template <class F>
    requires(!std::is_invocable_r_v<Subscription, F&, Next, Completed, Error> &&
             std::is_invocable_r_v<Subscription, F&, Next, Completed>)
  explicit Observable(F subscribe)
      : subscribe_(std::make_shared<SubscribeFn>(
            [f = std::move(subscribe)](Next next, Completed completed, Error) mutable {
              return f(std::move(next), std::move(completed));
            })) {}

  // `next` for each value; then either `completed` once when the source ends or `error` once when it fails
  // (also at once when it has already ended). Without `error`, a failure is logged at error level.
  Subscription Subscribe(Next next, Completed completed = {}, Error error = {}) const {
    if (!subscribe_) return {};
    return (*subscribe_)(std::move(next), std::move(completed), std::move(error));
  }

  // An observable that fails at once for every subscriber, naming `source` when a subscriber does not listen.
  static Observable Throw(std::string error, std::string source) {
    return Observable([error = std::move(error), source = std::move(source)](Next, Completed, Error onError) {
      if (onError) onError(error);
      else detail::LogUnhandledError(source, error);
      return Subscription();
    });
  }

  // Only the values for which the test holds.
  Observable<T> Where(std::function<bool(const T&)> test) const {
    Observable source = *this;
    return Observable([source, test](Next next, Completed completed, Error error) {
      return source.Subscribe(
          [test, next](const T& v) {
            if (test(v)) next(v);
          },
          std::move(completed), std::move(error));
    });
  }

  // Each value mapped through `f`.
  template <class F, class R = std::decay_t<std::invoke_result_t<F&, const T&>>>
  Observable<R> Select(F f) const {
    Observable source = *this;
    return Observable<R>([source, f](typename Observable<R>::Next next, Completed completed, Error error) {
      return source.Subscribe([f, next](const T& v) mutable { next(f(v)); }, std::move(completed),
                              std::move(error));
    });
  }

  // All but the first `count` values.
  Observable<T> Skip(int count) const {
    Observable source = *this;
    return Observable([source, count](Next next, Completed completed, Error error) {
      auto left = std::make_shared<int>(count);
      return source.Subscribe(
          [left, next](const T& v) {
            if (*left > 0) {
              --*left;
              return;
            }
            next(v);
          },
          std::move(completed), std::move(error));
    });
  }

  // The first `count` values, then completion; the source subscription ends with the last one.
  Observable<T> Take(int count) const {
    Observable source = *this;
    return Observable([source, count](Next next, Completed completed, Error error) -> Subscription {
      if (count <= 0) {
        if (completed) completed();
        return {};
      }
      struct State {
        int left = 0;
        bool done = false;      // no more values pass
        bool disposed = false;  // the subscriber ended it: no completion either
        Subscription upstream;
        Next next;
        Completed completed;
        Error error;
      };
      auto state = std::make_shared<State>();
      state->left = count;
      state->next = std::move(next);
      state->completed = std::move(completed);
      const bool handlesErrors = static_cast<bool>(error);
      state->error = std::move(error);
      std::weak_ptr<State> weak = state;
      auto finish = [](const std::shared_ptr<State>& s) {
        s->done = true;
        if (!s->disposed && s->completed) s->completed();
        s->upstream.Dispose();
      };
      Subscription upstream = source.Subscribe(
          [weak, finish](const T& v) {
            auto s = weak.lock();
            if (!s || s->done) return;
            bool last = --s->left == 0;
            if (last) s->done = true;  // a value set from inside the handler is not one of these
            s->next(v);
            if (last) finish(s);
          },
          [weak, finish] {
            auto s = weak.lock();
            if (s && !s->done) finish(s);
          },
          // Without a handler downstream the source itself logs the error, under its own name.
          handlesErrors ? Error([weak](const std::string& e) {
            auto s = weak.lock();
            if (!s || s->done) return;
            s->done = true;
            if (!s->disposed) s->error(e);
          })
                        : Error());
      if (state->done) upstream.Dispose();  // everything arrived while subscribing
      else state->upstream = std::move(upstream);
      return Subscription([state] {
        state->done = true;
        state->disposed = true;
        state->upstream.Dispose();
      });
    });
  }

  Observable<T> First() const { return Take(1); }

  // Drops a value equal to the one before it.
  Observable<T> DistinctUntilChanged() const
    requires std::equality_comparable<T>
  {
    Observable source = *this;
    return Observable([source](Next next, Completed completed, Error error) {
      auto last = std::make_shared<std::optional<T>>();
      return source.Subscribe(
          [last, next](const T& v) {
            if (*last && **last == v) return;
            *last = v;
            next(v);
          },
          std::move(completed), std::move(error));
    });
  }

  // Lets a value through, then drops every value until `seconds` have passed on the frame clock.
  Observable<T> ThrottleFirst(double seconds, FrameTime time = FrameTime::Scaled) const {
    Observable source = *this;
    return Observable([source, seconds, time](Next next, Completed completed, Error error) {
      auto openAt = std::make_shared<std::optional<double>>();
      return source.Subscribe(
          [openAt, next, seconds, time](const T& v) {
            double now = time == FrameTime::Scaled ? Time::time() : Time::unscaledTime();
            if (*openAt && now + 1e-6 < **openAt) return;
            *openAt = now + seconds;
            next(v);
          },
          std::move(completed), std::move(error));
    });
  }

 private:
  std::shared_ptr<SubscribeFn> subscribe_;
};

}  // namespace engine
