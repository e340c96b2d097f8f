#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// The listener list of a UI event (a button's click, a toggle's change, ...). AddListener returns an id for
// RemoveListener; a listener added with AddListenerOnce runs at the next Invoke only. Listeners run in the
// order they were added; one added during an Invoke first runs at the next, one removed is not called again.
template <class... Args>
class UiEvent {
 public:
  using Listener = std::function<void(Args...)>;

  int AddListener(Listener listener) { return Add(std::move(listener), false); }
  int AddListenerOnce(Listener listener) { return Add(std::move(listener), true); }
  void RemoveListener(int id) {
    for (auto& e : entries_)
      if (e.id == id) e.fn.reset();
    Compact();
  }
  void RemoveAllListeners() {
    for (auto& e : entries_) e.fn.reset();
    Compact();
  }
  int listenerCount() const {
    int n = 0;
    for (auto& e : entries_) n += e.fn ? 1 : 0;
    return n;
  }
  void Invoke(Args... args) {
    ++invoking_;
    size_t n = entries_.size();
    for (size_t i = 0; i < n; ++i) {
      auto fn = entries_[i].fn;  // keeps a listener that removes itself alive
      if (!fn) continue;
      if (entries_[i].once) entries_[i].fn.reset();
      (*fn)(args...);
    }
    --invoking_;
    Compact();
  }

 private:
  struct Entry {
    int id;
    bool once;
    std::shared_ptr<Listener> fn;
  };
  int Add(Listener listener, bool once) {
    int id = nextId_++;
    entries_.push_back({id, once, std::make_shared<Listener>(std::move(listener))});
    return id;
  }
  void Compact() {
    if (invoking_ == 0) std::erase_if(entries_, [](const Entry& e) { return !e.fn; });
  }
  std::vector<Entry> entries_;
  int nextId_ = 1;
  int invoking_ = 0;
};

}  // namespace engine
