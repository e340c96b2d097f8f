#pragma once

#include <map>
#include <memory>
#include <utility>

#include "engine/reactive/Subject.h"

namespace engine {

template <class K, class V>
struct DictionaryAddEvent {
  K key;
  V value;
};
template <class K, class V>
struct DictionaryRemoveEvent {
  K key;
  V value;
};
template <class K, class V>
struct DictionaryReplaceEvent {
  K key;
  V oldValue;
  V newValue;
};

// A dictionary whose changes can be observed: add, remove, replace, reset (clear) and count changes. Keys are
// kept in order, so walking it is repeatable. Each change is made first and then notified.
template <class K, class V>
class ObservableDictionary {
 public:
  ObservableDictionary() = default;
  ObservableDictionary(ObservableDictionary&&) noexcept = default;
  ObservableDictionary& operator=(ObservableDictionary&&) noexcept = default;
  ObservableDictionary(const ObservableDictionary&) = delete;
  ObservableDictionary& operator=(const ObservableDictionary&) = delete;

  int Count() const { return static_cast<int>(items_.size()); }
  bool ContainsKey(const K& key) const { return items_.count(key) != 0; }
  // The value under `key`, or null.
  const V* TryGetValue(const K& key) const {
    auto it = items_.find(key);
    return it == items_.end() ? nullptr : &it->second;
  }
  auto begin() const { return items_.begin(); }
  auto end() const { return items_.end(); }
  const std::map<K, V>& Items() const { return items_; }

  // Adds a new key; false (and no change) when the key is already there.
  bool Add(const K& key, V value) {
    // Copied only when someone may be told of it.
    if (!add_) {
      if (!items_.try_emplace(key, std::move(value)).second) return false;
    } else {
      if (!items_.try_emplace(key, value).second) return false;
      Emit(add_, DictionaryAddEvent<K, V>{key, std::move(value)});
    }
    EmitCount();
    return true;
  }
  // Adds the key, or replaces its value (notified as a replace even when equal).
  void Set(const K& key, V value) {
    auto it = items_.find(key);
    if (it == items_.end()) {
      Add(key, std::move(value));
      return;
    }
    if (!replace_) {
      it->second = std::move(value);
      return;
    }
    V old = std::exchange(it->second, value);
    Emit(replace_, DictionaryReplaceEvent<K, V>{key, std::move(old), std::move(value)});
  }
  bool Remove(const K& key) {
    auto it = items_.find(key);
    if (it == items_.end()) return false;
    V old = std::move(it->second);
    items_.erase(it);
    Emit(remove_, DictionaryRemoveEvent<K, V>{key, std::move(old)});
    EmitCount();
    return true;
  }
  void Clear() {
    bool hadItems = !items_.empty();
    items_.clear();
    Emit(reset_, Unit{});
    if (hadItems) EmitCount();
  }

  Observable<DictionaryAddEvent<K, V>> ObserveAdd() const { return Lazy(add_).AsObservable(); }
  Observable<DictionaryRemoveEvent<K, V>> ObserveRemove() const { return Lazy(remove_).AsObservable(); }
  Observable<DictionaryReplaceEvent<K, V>> ObserveReplace() const { return Lazy(replace_).AsObservable(); }
  Observable<Unit> ObserveReset() const { return Lazy(reset_).AsObservable(); }
  Observable<int> ObserveCountChanged() const { return Lazy(count_).AsObservable(); }

 private:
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

  std::map<K, V> items_;
  mutable std::unique_ptr<Subject<DictionaryAddEvent<K, V>>> add_;
  mutable std::unique_ptr<Subject<DictionaryRemoveEvent<K, V>>> remove_;
  mutable std::unique_ptr<Subject<DictionaryReplaceEvent<K, V>>> replace_;
  mutable std::unique_ptr<Subject<Unit>> reset_;
  mutable std::unique_ptr<Subject<int>> count_;
};

}  // namespace engine
