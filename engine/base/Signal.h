#pragma once

#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace engine {

// A plain multicast callback list for engine events. Connecting or disconnecting inside an emission is safe:
// a handler added during an emission first runs on the next one; one removed is not called again.
template <class... Args>
class Signal {
 public:
  using Handler = std::function<void(Args...)>;
  int Connect(Handler handler) {
    int id = nextId_++;
    handlers_.push_back({id, std::make_shared<Handler>(std::move(handler))});
    return id;
  }
  void Disconnect(int id) {
    for (auto& h : handlers_)
      if (h.id == id) h.fn.reset();
    if (emitting_ == 0) Compact();
  }
  void Emit(Args... args) {
    ++emitting_;
    size_t n = handlers_.size();
    for (size_t i = 0; i < n; ++i) {
      auto fn = handlers_[i].fn;  // keeps the handler alive if it disconnects itself
      if (fn) (*fn)(args...);
    }
    if (--emitting_ == 0) Compact();
  }
  void Clear() {
    for (auto& h : handlers_) h.fn.reset();
    if (emitting_ == 0) handlers_.clear();
  }
  size_t Count() const {
    size_t n = 0;
    for (auto& h : handlers_) n += h.fn ? 1 : 0;
    return n;
  }

 private:
  struct Entry {
    int id;
    std::shared_ptr<Handler> fn;
  };
  void Compact() {
    std::erase_if(handlers_, [](const Entry& e) { return !e.fn; });
  }
  std::vector<Entry> handlers_;
  int nextId_ = 1;
  int emitting_ = 0;
};

}  // namespace engine
