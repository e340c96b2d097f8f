// The steady frame of the shipped stage: the game booted headless from the shipped data (a first launch), left
// to settle, then one frame at a time. A counting allocator counts the heap allocations that the main thread
// makes during those frames; a steady frame must make none. The frame's time is set against the engine's own
// empty frame (an engine with nothing in it) in the same run.
#include <benchmark/benchmark.h>

#include <execinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <new>

#include "BenchRatio.h"
#include "engine/base/Log.h"
#include "tests/game/GameBootSupport.h"

namespace {

// Only the main thread while a frame is measured is counted: worker threads (loads, requests) are not the frame.
thread_local bool counting = false;
thread_local long allocations = 0;
// KR_ALLOC_TRACE=N prints the call stack of the first N allocations counted, to find where they come from.
long traceLeft = -1;

void Count() {
  if (!counting) return;
  ++allocations;
  if (traceLeft < 0) {
    const char* env = std::getenv("KR_ALLOC_TRACE");
    traceLeft = env ? std::atol(env) : 0;
  }
  if (traceLeft > 0) {
    --traceLeft;
    counting = false;  // the trace itself allocates
    void* frames[24];
    const int n = backtrace(frames, 24);
    static const char line[] = "---- allocation in a steady frame\n";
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

namespace {

// Frames stepped after start-up before the frame counts as steady (intro tweens, first saves and the like).
constexpr int kSettleFrames = 600;

void BM_ShippedStageFrame(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(std::getenv("KR_BENCH_LOG") != nullptr);
  boottest::TempFolder folder("kr_bench_frame");
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  if (state.range(0) == 1) {
    // The returning player its first launch saved.
    boottest::GameBoot first(settings);
    if (!first.Boot()) state.SkipWithError("the first launch did not start");
    first.host.Step(kSettleFrames);
  }
  boottest::GameBoot game(settings);
  if (!game.Boot()) {
    state.SkipWithError("start-up did not complete");
    return;
  }
  game.host.Step(kSettleFrames);
  long frames = 0, allocating = 0;
  allocations = 0;
  for (auto _ : state) {
    const long before = allocations;
    counting = true;
    game.host.Step();
    counting = false;
    ++frames;
    if (allocations != before) ++allocating;
  }
  state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
  // The periodic save (the deferred save the game asks for) builds its buffer on the heap; every other frame
  // must allocate nothing.
  state.counters["frames_allocating"] = static_cast<double>(allocating);
  state.counters["frames"] = static_cast<double>(frames);
}
BENCHMARK(BM_ShippedStageFrame)->Arg(0)->Arg(1)->ArgName("returning")->Unit(benchmark::kMicrosecond);

void BM_EmptyEngineFrame(benchmark::State& state) {
  engine::HeadlessHost host;
  host.Step(2);
  long frames = 0;
  allocations = 0;
  for (auto _ : state) {
    counting = true;
    host.Step();
    counting = false;
    ++frames;
  }
  state.counters["allocations_per_frame"] = frames ? static_cast<double>(allocations) / static_cast<double>(frames) : 0;
}
BENCHMARK(BM_EmptyEngineFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_ShippedStageFrame/returning:0", "BM_EmptyEngineFrame"},
                                          {"BM_ShippedStageFrame/returning:1", "BM_EmptyEngineFrame"}});
}
