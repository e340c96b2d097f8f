#pragma once

#include <concepts>
#include <cstdint>
#include <memory>
#include <utility>

#include "engine/reactive/CoreBlocks.h"
#include "engine/reactive/Observable.h"

namespace engine {

// When an observable value notifies: only when a new value differs from the current one, or on every set.
enum class Notify { OnChange, Always };

template <class T>
class ReadOnlyObservableValue;

namespace detail {
template <class T>
struct ValueCore : ObserverList<T> {
  ValueCore(T v, Notify m) : value(std::move(v)), mode(m) {}
  T value;
  Notify mode;

  Subscription Subscribe(typename ObserverList<T>::NextFn next, typename ObserverList<T>::CompletedFn completed) {
    // Hand over a copy: the subscriber may set a new value from inside the first call.
    T current = value;
    return this->Add(std::move(next), std::move(completed), &current);
  }
  void Set(T v, bool force) {
    if constexpr (std::equality_comparable<T>) {
      if (!force && mode == Notify::OnChange && value == v) return;
    }
    value = std::move(v);
    const uint64_t round = ++generation;
    // With nobody listening a round would reach no one: the copy and the round's bookkeeping are skipped.
    if (this->Unobserved()) return;
    T notified = value;  // the round's own copy: a handler may set the value again
    // A set from inside a handler runs a round of its own to everyone; this older round then stops, so each
    // subscriber's last notification is the current value.
    this->NextWhile(notified, [this, round] { return generation == round; });
  }
  uint64_t generation = 0;
};
}  // namespace detail

// A value that screens subscribe to instead of polling. A new subscriber is handed the current value at once,
// inside Subscribe; after that every change is notified synchronously, in subscription order. With
// Notify::OnChange (the default) setting an equal value notifies nobody; Notify::Always notifies every set
// (a type without == always notifies). Setting a value from inside a notification notifies everyone of the
// new value at once and ends the older round, so the last value each subscriber sees is the current one.
//
// Copies are not allowed (a value has one identity); moving hands the value and its subscribers over.
template <class T>
class ObservableValue {
 public:
  using Next = typename Observable<T>::Next;
  using Completed = typename Observable<T>::Completed;

  ObservableValue() : ObservableValue(T{}) {}
  explicit ObservableValue(T initial, Notify mode = Notify::OnChange)
      : core_(std::allocate_shared<detail::ValueCore<T>>(detail::CoreAllocator<detail::ValueCore<T>>(),
                                                         std::move(initial), mode)) {}
  ObservableValue(ObservableValue&&) noexcept = default;
  ObservableValue& operator=(ObservableValue&&) noexcept = default;
  ObservableValue(const ObservableValue&) = delete;
  ObservableValue& operator=(const ObservableValue&) = delete;

  const T& Value() const { return core_->value; }
  void SetValue(T value) { core_->Set(std::move(value), false); }
  // Sets and notifies even when the value is equal to the current one.
  void SetValueAndForceNotify(T value) { core_->Set(std::move(value), true); }
  ObservableValue& operator=(T value) {
    SetValue(std::move(value));
    return *this;
  }

  Subscription Subscribe(Next next, Completed completed = {}) const {
    return core_->Subscribe(std::move(next), std::move(completed));
  }
  Observable<T> AsObservable() const {
    auto core = core_;
    return Observable<T>([core](Next next, Completed completed) {
      return core->Subscribe(std::move(next), std::move(completed));
    });
  }
  ReadOnlyObservableValue<T> AsReadOnly() const { return ReadOnlyObservableValue<T>(core_); }

  size_t ObserverCount() const { return core_->Count(); }

 private:
  std::shared_ptr<detail::ValueCore<T>> core_;
};

// A view of an observable value that can be read and subscribed to but not set. Copies share the value.
template <class T>
class ReadOnlyObservableValue {
 public:
  using Next = typename Observable<T>::Next;
  using Completed = typename Observable<T>::Completed;

  const T& Value() const { return core_->value; }
  Subscription Subscribe(Next next, Completed completed = {}) const {
    return core_->Subscribe(std::move(next), std::move(completed));
  }
  Observable<T> AsObservable() const {
    auto core = core_;
    return Observable<T>([core](Next next, Completed completed) {
      return core->Subscribe(std::move(next), std::move(completed));
    });
  }

 private:
  friend class ObservableValue<T>;
  explicit ReadOnlyObservableValue(std::shared_ptr<detail::ValueCore<T>> core) : core_(std::move(core)) {}
  std::shared_ptr<detail::ValueCore<T>> core_;
};

}  // namespace engine
