#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace Kestrune {

// A multicast callback without arguments, as the screens' one-shot callbacks are: the screen manager sets it
// (replacing what was there) or appends to it, and removes what it appended by id.
class UIAction {
 public:
  using Fn = std::function<void()>;

  // Replaces every callback with `fn`; an empty `fn` leaves none. The id is for Remove.
  int Set(Fn fn) {
    entries_.clear();
    return Add(std::move(fn));
  }
  int Add(Fn fn) {
    if (!fn) return 0;
    int id = nextId_++;
    entries_.push_back({id, std::make_shared<Fn>(std::move(fn))});
    return id;
  }
  void Remove(int id) {
    std::erase_if(entries_, [id](const Entry& e) { return e.id == id; });
  }
  void Clear() { entries_.clear(); }
  bool empty() const { return entries_.empty(); }
  size_t size() const { return entries_.size(); }

  // Calls every callback in order. It runs on a copy: what a callback adds or removes counts from the next call.
  void Invoke() const {
    if (entries_.empty()) return;
    auto calls = entries_;
    for (auto& e : calls) (*e.fn)();
  }
  // Moves the callbacks out, leaving this one empty.
  UIAction Take() {
    UIAction taken;
    taken.entries_ = std::move(entries_);
    entries_.clear();
    return taken;
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Fn> fn;
  };
  std::vector<Entry> entries_;
  int nextId_ = 1;
};

}  // namespace Kestrune
