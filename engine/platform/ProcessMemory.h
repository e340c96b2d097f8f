#pragma once

#include <cstdint>

namespace engine {

// What the process holds in memory, in bytes; 0 for a figure the C library does not give (an allocator other
// than glibc's, or one a sanitizer replaced, reports no heap).
struct ProcessMemory {
  int64_t residentSet = 0;    // the process's pages in RAM
  int64_t heapReserved = 0;   // obtained from the system by the allocator
  int64_t heapAllocated = 0;  // of that, in use by the program

  // Reads the figures now; allocates nothing, so a per-frame sampler may call it.
  static ProcessMemory Read();
};

}  // namespace engine
