#pragma once

#include <cstddef>

namespace engine {

// A walk over objects spread across the heap (thousands of figures, each with its own components) waits on
// memory at every one; asking for the object a few places ahead lets those loads overlap. Only a hint: an
// address that is not mapped does no harm.
inline void Prefetch(const void* p, size_t lines = 1) {
#if defined(__GNUC__) || defined(__clang__)
  const char* c = static_cast<const char*>(p);
  for (size_t i = 0; i < lines; ++i) __builtin_prefetch(c + i * 64);
#else
  (void)p;
  (void)lines;
#endif
}

// How far ahead a walk asks: enough loads in flight to hide a miss, few enough to stay in the first-level cache.
inline constexpr size_t kPrefetchAhead = 8;

}  // namespace engine
