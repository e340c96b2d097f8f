#pragma once

#include <memory>
#include <string>

#include "engine/reactive/Observable.h"

namespace engine {

// A stream that the owner pushes values into. No replay: a subscriber sees only what is pushed after it
// subscribed. Notifications are synchronous, in subscription order. After OnCompleted nothing more is
// delivered, and a late subscriber is told of the completion at once. OnError ends it the same way, with the
// error in place of the completion; `source` names the subject in the log line of a subscriber that does not
// handle errors.
template <class T>
class Subject {
 public:
  using Next = typename Observable<T>::Next;
  using Completed = typename Observable<T>::Completed;
  using Error = typename Observable<T>::Error;

  Subject() : list_(std::make_shared<detail::ObserverList<T>>()) {}
  explicit Subject(std::string source) : list_(std::make_shared<detail::ObserverList<T>>(std::move(source))) {}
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
  void OnError(const std::string& error) { list_->Error(error); }

  Subscription Subscribe(Next next, Completed completed = {}, Error error = {}) const {
    return list_->Add(std::move(next), std::move(completed), nullptr, std::move(error));
  }
  Observable<T> AsObservable() const {
    auto list = list_;
    return Observable<T>([list](Next next, Completed completed, Error error) {
      return list->Add(std::move(next), std::move(completed), nullptr, std::move(error));
    });
  }

  bool HasObservers() const { return list_->Count() > 0; }
  size_t ObserverCount() const { return list_->Count(); }
  bool IsCompleted() const { return list_->IsCompleted(); }
  bool HasFailed() const { return list_->HasFailed(); }

 private:
  std::shared_ptr<detail::ObserverList<T>> list_;
};

}  // namespace engine
