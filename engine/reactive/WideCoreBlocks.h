#pragma once

#include <cstddef>
#include <memory>
#include <utility>

#include "engine/reactive/CoreBlocks.h"

namespace engine::detail {

// Blocks past the core lists' largest class, up to this size, for the few holders a load makes that are wider
// than a value core (the stage record): the general heap is slow at a block of that size freed and taken again
// at every load. They come from the same chunks, on the same terms: a free list per size, each thread its own,
// memory never given back. Out of line: such a holder is made once a load, not by the thousand.
inline constexpr size_t kWideCoreBlockMax = 1024;

void* TakeWideCoreBlock(size_t size);
void GiveWideCoreBlock(void* block, size_t size) noexcept;

// As CoreAllocator, for single objects up to kWideCoreBlockMax.
template <class T>
struct WideCoreAllocator {
  using value_type = T;
  static constexpr bool kWide = kPoolCoreBlocks && sizeof(T) > kCoreBlockMax && sizeof(T) <= kWideCoreBlockMax &&
                                alignof(T) <= kCoreBlockGrain;

  WideCoreAllocator() = default;
  template <class U>
  WideCoreAllocator(const WideCoreAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n == 1 && kWide) return static_cast<T*>(TakeWideCoreBlock(sizeof(T)));
    if (n == 1 && CoreAllocator<T>::kPooled) return CoreAllocator<T>().allocate(1);
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (n == 1 && kWide) return GiveWideCoreBlock(p, sizeof(T));
    if (n == 1 && CoreAllocator<T>::kPooled) return CoreAllocator<T>().deallocate(p, 1);
    std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const WideCoreAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine::detail

namespace engine {

// MakePooledShared for a holder that may be wider than a core block.
template <class T, class... Args>
std::shared_ptr<T> MakeWidePooledShared(Args&&... args) {
  return std::allocate_shared<T>(detail::WideCoreAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace engine
