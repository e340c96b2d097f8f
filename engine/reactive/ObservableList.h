#pragma once

#include <algorithm>
#include <memory>
#include <utility>
#include <vector>

#include "engine/reactive/Subject.h"

namespace engine {

namespace detail {
// Logs a bad index at exception level (kept out of this header to spare it the log's includes).
void ReportBadListIndex(const char* operation, int index, int count);
}  // namespace detail

template <class T>
struct ListAddEvent {
  int index;
  T value;
};
template <class T>
struct ListRemoveEvent {
  int index;
  T value;
};
template <class T>
struct ListReplaceEvent {
  int index;
  T oldValue;
  T newValue;
};
template <class T>
struct ListMoveEvent {
  int oldIndex;
  int newIndex;
  T value;
};

// A list whose changes can be observed: add (and insert), remove, replace, move, reset (clear) and count
// changes. Each change is made first and then notified, the specific event before the count. An index out of
// range changes nothing and logs an exception-level line, as a bad index is a bug in the caller.
template <class T>
class ObservableList {
 public:
  ObservableList() = default;
  explicit ObservableList(std::vector<T> items) : items_(std::move(items)) {}
  ObservableList(ObservableList&&) noexcept = default;
  ObservableList& operator=(ObservableList&&) noexcept = default;
  ObservableList(const ObservableList&) = delete;
  ObservableList& operator=(const ObservableList&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  bool Empty() const { return items_.empty(); }
  const T& operator[](int index) const { return items_.at(static_cast<size_t>(index)); }
  const T& At(int index) const { return items_.at(static_cast<size_t>(index)); }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  const std::vector<T>& Items() const { return items_; }
  int IndexOf(const T& value) const {
    auto it = std::find(items_.begin(), items_.end(), value);
    return it == items_.end() ? -1 : static_cast<int>(it - items_.begin());
  }
  bool Contains(const T& value) const { return IndexOf(value) >= 0; }

  void Add(T value) { Insert(Count(), std::move(value)); }
  void Insert(int index, T value) {
    if (index < 0 || index > Count()) return BadIndex("Insert", index);
    // Copied only when someone may be told of it.
    if (!add_) {
      items_.insert(items_.begin() + index, std::move(value));
    } else {
      items_.insert(items_.begin() + index, value);
      Emit(add_, ListAddEvent<T>{index, std::move(value)});
    }
    EmitCount();
  }
  bool Remove(const T& value) {
    int index = IndexOf(value);
    if (index < 0) return false;
    RemoveAt(index);
    return true;
  }
  void RemoveAt(int index) {
    if (index < 0 || index >= Count()) return BadIndex("RemoveAt", index);
    T old = std::move(items_[static_cast<size_t>(index)]);
    items_.erase(items_.begin() + index);
    Emit(remove_, ListRemoveEvent<T>{index, std::move(old)});
    EmitCount();
  }
  // Replaces the item at `index`; notifies even when the new item equals the old one.
  void SetItem(int index, T value) {
    if (index < 0 || index >= Count()) return BadIndex("SetItem", index);
    if (!replace_) {
      items_[static_cast<size_t>(index)] = std::move(value);
      return;
    }
    T old = std::exchange(items_[static_cast<size_t>(index)], value);
    Emit(replace_, ListReplaceEvent<T>{index, std::move(old), std::move(value)});
  }
  void Move(int oldIndex, int newIndex) {
    if (oldIndex < 0 || oldIndex >= Count()) return BadIndex("Move", oldIndex);
    if (newIndex < 0 || newIndex >= Count()) return BadIndex("Move", newIndex);
    T value = std::move(items_[static_cast<size_t>(oldIndex)]);
    items_.erase(items_.begin() + oldIndex);
    if (!move_) {
      items_.insert(items_.begin() + newIndex, std::move(value));
      return;
    }
    items_.insert(items_.begin() + newIndex, value);
    Emit(move_, ListMoveEvent<T>{oldIndex, newIndex, std::move(value)});
  }
  // Removes everything: one reset, then the count when it changed.
  void Clear() {
    bool hadItems = !items_.empty();
    items_.clear();
    Emit(reset_, Unit{});
    if (hadItems) EmitCount();
  }

  Observable<ListAddEvent<T>> ObserveAdd() const { return Lazy(add_).AsObservable(); }
  Observable<ListRemoveEvent<T>> ObserveRemove() const { return Lazy(remove_).AsObservable(); }
  Observable<ListReplaceEvent<T>> ObserveReplace() const { return Lazy(replace_).AsObservable(); }
  Observable<ListMoveEvent<T>> ObserveMove() const { return Lazy(move_).AsObservable(); }
  Observable<Unit> ObserveReset() const { return Lazy(reset_).AsObservable(); }
  Observable<int> ObserveCountChanged() const { return Lazy(count_).AsObservable(); }

 private:
  // Subjects are made when first observed; most lists are only read.
  template <class E>
  static Subject<E>& Lazy(std::unique_ptr<Subject<E>>& slot) {
    if (!slot) slot = std::make_unique<Subject<E>>();
    return *slot;
  }
  template <class E>
  static void Emit(const std::unique_ptr<Subject<E>>& slot, const E& event) {
    if (slot) slot->OnNext(event);
  }
  void EmitCount() { Emit(count_, Count()); }
  void BadIndex(const char* what, int index) const { detail::ReportBadListIndex(what, index, Count()); }

  std::vector<T> items_;
  mutable std::unique_ptr<Subject<ListAddEvent<T>>> add_;
  mutable std::unique_ptr<Subject<ListRemoveEvent<T>>> remove_;
  mutable std::unique_ptr<Subject<ListReplaceEvent<T>>> replace_;
  mutable std::unique_ptr<Subject<ListMoveEvent<T>>> move_;
  mutable std::unique_ptr<Subject<Unit>> reset_;
  mutable std::unique_ptr<Subject<int>> count_;
};

}  // namespace engine
