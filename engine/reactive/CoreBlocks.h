#pragma once

#include <cstddef>
#include <memory>
#include <utility>

namespace engine::detail {

// Memory for the shared cores of observable values. A save's load makes one core per value by the thousand and
// drops the last load's as many, and the general heap is slow at that many blocks of one size going and coming.
// Freed blocks here go on a list per size, each thread its own, and are handed out again; their memory is never
// given back, so a core that outlives whatever made it (on another thread, or past the end of main) still returns
// its block safely. A block freed on another thread than the one that made it joins that thread's list.
inline constexpr size_t kCoreBlockGrain = 16;
inline constexpr size_t kCoreBlockMax = 512;

struct FreeCoreBlock {
  FreeCoreBlock* next;
};
// Plain pointers: nothing to destroy at thread exit, so a block freed then still finds its list.
inline thread_local FreeCoreBlock* tFreeCoreBlocks[kCoreBlockMax / kCoreBlockGrain] = {};

// A new block of the size class `sizeClass`, carved from this thread's current chunk.
void* CarveCoreBlock(size_t sizeClass);

inline void* TakeCoreBlock(size_t size) {
  const size_t sizeClass = (size - 1) / kCoreBlockGrain;
  if (FreeCoreBlock* block = tFreeCoreBlocks[sizeClass]) {
    tFreeCoreBlocks[sizeClass] = block->next;
    return block;
  }
  return CarveCoreBlock(sizeClass);
}

inline void GiveCoreBlock(void* block, size_t size) noexcept {
  const size_t sizeClass = (size - 1) / kCoreBlockGrain;
  auto* free = static_cast<FreeCoreBlock*>(block);
  free->next = tFreeCoreBlocks[sizeClass];
  tFreeCoreBlocks[sizeClass] = free;
}

#if defined(__SANITIZE_ADDRESS__)
inline constexpr bool kPoolCoreBlocks = false;  // AddressSanitizer keeps seeing every core's use after free
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr bool kPoolCoreBlocks = false;
#else
inline constexpr bool kPoolCoreBlocks = true;
#endif
#else
inline constexpr bool kPoolCoreBlocks = true;
#endif

// For std::allocate_shared: single objects that fit a block come from the lists above, anything else from the
// heap.
template <class T>
struct CoreAllocator {
  using value_type = T;
  static constexpr bool kPooled = kPoolCoreBlocks && sizeof(T) <= kCoreBlockMax && alignof(T) <= kCoreBlockGrain;

  CoreAllocator() = default;
  template <class U>
  CoreAllocator(const CoreAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (kPooled && n == 1) return static_cast<T*>(TakeCoreBlock(sizeof(T)));
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, size_t n) noexcept {
    if (kPooled && n == 1) return GiveCoreBlock(p, sizeof(T));
    std::allocator<T>().deallocate(p, n);
  }
  template <class U>
  bool operator==(const CoreAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace engine::detail

namespace engine {

// make_shared from the same blocks: for holders made by the thousand at once, such as a save's records.
template <class T, class... Args>
std::shared_ptr<T> MakePooledShared(Args&&... args) {
  return std::allocate_shared<T>(detail::CoreAllocator<T>(), std::forward<Args>(args)...);
}

}  // namespace engine
