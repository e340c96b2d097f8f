#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace engine {

// Storage for a copy taken before a walk that may change what it walks (a callback adding or removing
// listeners), kept between calls so that a steady call allocates nothing. A call reached again from inside its
// own walk takes the next depth's storage. The lease clears its value (T::clear) when it ends. Main thread only.
template <class T>
class KeptPerDepth {
 public:
  class Lease {
   public:
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    ~Lease() {
      value_->clear();
      --owner_->depth_;
    }
    T& operator*() const { return *value_; }
    T* operator->() const { return value_; }

   private:
    friend class KeptPerDepth;
    Lease(KeptPerDepth* owner, T* value) : owner_(owner), value_(value) {}
    KeptPerDepth* owner_;
    T* value_;
  };

  // Leases end in the reverse order they were taken (they live on the stack).
  Lease Take() {
    if (depth_ == kept_.size()) kept_.push_back(std::make_unique<T>());
    return Lease(this, kept_[depth_++].get());
  }

 private:
  std::vector<std::unique_ptr<T>> kept_;
  size_t depth_ = 0;
};

}  // namespace engine
