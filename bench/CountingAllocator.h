// The benchmarks' counting allocator: replaces the global operator new and delete of the one benchmark program
// that includes it (include it from that program's single source file only). Only the thread and the stretch
// being measured are counted: set `counting` around them and read `allocations`. KR_ALLOC_TRACE=N prints the call
// stack of the first N allocations counted, to find where they come from; KR_ALLOC_TRACE_SKIP=M passes over the
// first M first (the early frames' one-off growth), to see what a long run keeps making.
#pragma once

#include <execinfo.h>
#include <unistd.h>

#include <cstddef>
#include <cstdlib>
#include <new>

namespace {

thread_local bool counting = false;
thread_local long allocations = 0;
long traceLeft = -1;
long traceSkip = 0;

void Count() {
  if (!counting) return;
  ++allocations;
  if (traceLeft < 0) {
    const char* env = std::getenv("KR_ALLOC_TRACE");
    traceLeft = env ? std::atol(env) : 0;
    const char* skip = std::getenv("KR_ALLOC_TRACE_SKIP");
    traceSkip = skip ? std::atol(skip) : 0;
  }
  if (traceSkip > 0) {
    --traceSkip;
    return;
  }
  if (traceLeft > 0) {
    --traceLeft;
    counting = false;  // the trace itself allocates
    void* frames[24];
    const int n = backtrace(frames, 24);
    static const char line[] = "---- allocation in a measured stretch\n";
    (void)!write(2, line, sizeof line - 1);
    backtrace_symbols_fd(frames, n, 2);
    counting = true;
  }
}

void* Allocate(std::size_t size) {
  Count();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

void* AllocateAligned(std::size_t size, std::align_val_t align) {
  Count();
  const std::size_t a = static_cast<std::size_t>(align);
  if (void* p = std::aligned_alloc(a, (size + a - 1) / a * a)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  Count();
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  Count();
  return std::malloc(size ? size : 1);
}
void* operator new(std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return AllocateAligned(size, align); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
