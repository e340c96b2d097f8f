#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <optional>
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

// The observers of one source, notified in the order they subscribed. Subscribing during a notification takes
// effect from the next one; an observer removed during a notification is not called again, and its handler is
// freed once no notification of this list is running.
template <class T>
class ObserverList : public std::enable_shared_from_this<ObserverList<T>> {
 public:
  using NextFn = std::function<void(const T&)>;
  using CompletedFn = std::function<void()>;

  struct Entry {
    NextFn next;
    CompletedFn completed;
    bool alive = true;
  };

  virtual ~ObserverList() = default;

  // Adds an observer; `first` (when given) is delivered to it alone before the call returns.
  Subscription Add(NextFn next, CompletedFn completed, const T* first = nullptr) {
    if (completed_) {
      if (completed) completed();
      return {};
    }
    auto entry = std::make_shared<Entry>(Entry{std::move(next), std::move(completed), true});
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

  size_t Count() const {
    size_t n = 0;
    for (auto& e : entries_) n += e->alive ? 1 : 0;
    return n;
  }
  bool IsCompleted() const { return completed_; }

 private:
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
};

}  // namespace detail

// A source of values that observers subscribe to. It is a cheap handle: copies share the same source, and
// operators return new handles that subscribe to their source when they are subscribed themselves.
template <class T>
class Observable {
 public:
  using Next = std::function<void(const T&)>;
  using Completed = std::function<void()>;
  using SubscribeFn = std::function<Subscription(Next, Completed)>;

  Observable() = default;  // never delivers anything
  explicit Observable(SubscribeFn subscribe) : subscribe_(std::make_shared<SubscribeFn>(std::move(subscribe))) {}

  // `next` for each value; `completed` once when the source ends (also at once when it has already ended).
  Subscription Subscribe(Next next, Completed completed = {}) const {
    if (!subscribe_) return {};
    return (*subscribe_)(std::move(next), std::move(completed));
  }

  // Only the values for which the test holds.
  Observable<T> Where(std::function<bool(const T&)> test) const {
    Observable source = *this;
    return Observable([source, test](Next next, Completed completed) {
      return source.Subscribe(
          [test, next](const T& v) {
            if (test(v)) next(v);
          },
          std::move(completed));
    });
  }

  // Each value mapped through `f`.
  template <class F, class R = std::decay_t<std::invoke_result_t<F&, const T&>>>
  Observable<R> Select(F f) const {
    Observable source = *this;
    return Observable<R>([source, f](typename Observable<R>::Next next, Completed completed) {
      return source.Subscribe([f, next](const T& v) mutable { next(f(v)); }, std::move(completed));
    });
  }

  // All but the first `count` values.
  Observable<T> Skip(int count) const {
    Observable source = *this;
    return Observable([source, count](Next next, Completed completed) {
      auto left = std::make_shared<int>(count);
      return source.Subscribe(
          [left, next](const T& v) {
            if (*left > 0) {
              --*left;
              return;
            }
            next(v);
          },
          std::move(completed));
    });
  }

  // The first `count` values, then completion; the source subscription ends with the last one.
  Observable<T> Take(int count) const {
    Observable source = *this;
    return Observable([source, count](Next next, Completed completed) -> Subscription {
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
      };
      auto state = std::make_shared<State>();
      state->left = count;
      state->next = std::move(next);
      state->completed = std::move(completed);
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
          });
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
    return Observable([source](Next next, Completed completed) {
      auto last = std::make_shared<std::optional<T>>();
      return source.Subscribe(
          [last, next](const T& v) {
            if (*last && **last == v) return;
            *last = v;
            next(v);
          },
          std::move(completed));
    });
  }

  // Lets a value through, then drops every value until `seconds` have passed on the frame clock.
  Observable<T> ThrottleFirst(double seconds, FrameTime time = FrameTime::Scaled) const {
    Observable source = *this;
    return Observable([source, seconds, time](Next next, Completed completed) {
      auto openAt = std::make_shared<std::optional<double>>();
      return source.Subscribe(
          [openAt, next, seconds, time](const T& v) {
            double now = time == FrameTime::Scaled ? Time::time() : Time::unscaledTime();
            if (*openAt && now + 1e-6 < **openAt) return;
            *openAt = now + seconds;
            next(v);
          },
          std::move(completed));
    });
  }

 private:
  std::shared_ptr<SubscribeFn> subscribe_;
};

}  // namespace engine
