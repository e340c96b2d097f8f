#pragma once

#include <cstddef>
#include <memory>
#include <vector>

namespace Kestrune {

// Copies of a list to walk while the list may change under the walk (a finished slot's students leave it as
// they go on), into storage kept between walks: a fresh vector each time allocated at every completion on a
// busy map. A copy taken while another is held (a walk reached from inside a walk) gets its own buffer, kept
// too. Main thread only.
template <class T>
class ScratchCopies {
 public:
  class Copy {
   public:
    Copy(const Copy&) = delete;
    Copy& operator=(const Copy&) = delete;
    ~Copy() {
      list_->clear();
      --owner_->held_;
    }
    const std::vector<T>& list() const { return *list_; }
    auto begin() const { return list_->cbegin(); }
    auto end() const { return list_->cend(); }
    size_t size() const { return list_->size(); }
    bool empty() const { return list_->empty(); }

   private:
    friend class ScratchCopies;
    Copy(ScratchCopies* owner, std::vector<T>* list) : owner_(owner), list_(list) {}
    ScratchCopies* owner_;
    std::vector<T>* list_;
  };

  // Copies are released in the reverse order they were taken (they live on the stack).
  Copy Take(const std::vector<T>& from) {
    if (held_ == buffers_.size()) buffers_.push_back(std::make_unique<std::vector<T>>());
    std::vector<T>* list = buffers_[held_++].get();
    list->assign(from.begin(), from.end());
    return Copy(this, list);
  }
  size_t buffers() const { return buffers_.size(); }

 private:
  std::vector<std::unique_ptr<std::vector<T>>> buffers_;
  size_t held_ = 0;
};

}  // namespace Kestrune
