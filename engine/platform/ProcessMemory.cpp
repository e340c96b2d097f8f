#include "engine/platform/ProcessMemory.h"

#include <fcntl.h>
#include <malloc.h>
#include <unistd.h>

#include <cstdlib>

namespace engine {

namespace {

// The second figure of /proc/self/statm (resident pages) times the page size; 0 when it cannot be read.
int64_t ResidentSet() {
  const int fd = ::open("/proc/self/statm", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[128];
  const ssize_t n = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  if (n <= 0) return 0;
  text[n] = '\0';
  char* end = nullptr;
  (void)std::strtoll(text, &end, 10);  // the whole size, not wanted
  if (end == text) return 0;
  const char* resident = end;
  const long long pages = std::strtoll(resident, &end, 10);
  const long pageSize = ::sysconf(_SC_PAGESIZE);
  if (end == resident || pages < 0 || pageSize <= 0) return 0;
  return static_cast<int64_t>(pages) * pageSize;
}

}  // namespace

ProcessMemory ProcessMemory::Read() {
  ProcessMemory memory;
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 33))
  const struct mallinfo2 info = ::mallinfo2();
  // Blocks too large for the arenas are mapped on their own, obtained and used whole.
  memory.heapReserved = static_cast<int64_t>(info.arena + info.hblkhd);
  memory.heapAllocated = static_cast<int64_t>(info.uordblks + info.hblkhd);
#endif
  memory.residentSet = ResidentSet();
  return memory;
}

}  // namespace engine
