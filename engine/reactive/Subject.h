#pragma once

#include <memory>

#include "engine/reactive/Observable.h"

namespace engine {

// A stream that the owner pushes values into. No replay: a subscriber sees only what is pushed after it
// subscribed. Notifications are synchronous, in subscription order. After OnCompleted nothing more is
// delivered, and a late subscriber is told of the completion at once.
template <class T>
class Subject {
 public:
  using Next = typename Observable<T>::Next;
  using Completed = typename Observable<T>::Completed;

  Subject() : list_(std::make_shared<detail::ObserverList<T>>()) {}
  Subject(Subject&&) noexcept = default;
  Subject& operator=(Subject&&) noexcept = default;
  Subject(const Subject&) = delete;
  Subject& operator=(const Subject&) = delete;

  void OnNext(const T& value) { list_->Next(value); }
  void OnNext()
    requires std::same_as<T, Unit>
  {
    list_->Next(Unit{});
  }
  void OnCompleted() { list_->Complete(); }

  Subscription Subscribe(Next next, Completed completed = {}) const {
    return list_->Add(std::move(next), std::move(completed));
  }
  Observable<T> AsObservable() const {
    auto list = list_;
    return Observable<T>([list](Next next, Completed completed) {
      return list->Add(std::move(next), std::move(completed));
    });
  }

  bool HasObservers() const { return list_->Count() > 0; }
  size_t ObserverCount() const { return list_->Count(); }
  bool IsCompleted() const { return list_->IsCompleted(); }

 private:
  std::shared_ptr<detail::ObserverList<T>> list_;
};

}  // namespace engine
