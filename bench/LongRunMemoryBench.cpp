// Memory over a long headless run: a returning player of the shipped stage 1 in free play (the start tutorials
// behind it, students coming and going), stepped for hours of simulated time. Reported: the resident size and
// the live heap (blocks and bytes the program holds through operator new) at the start and the end, and the
// objects in the scenes. A live heap that stays flat while the resident size rises is the allocator's own slack;
// a live heap that rises is something the game keeps. KR_LONG_RUN_HOURS sets the simulated hours (default 2);
// KR_LONG_RUN_TRACE=1 prints a line every simulated ten minutes.
#include <benchmark/benchmark.h>
#include <malloc.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <new>
#include <string>

#include "BenchRatio.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "tests/game/GameBootSupport.h"

namespace {

std::atomic<long> liveBlocks{0};
std::atomic<long> liveBytes{0};

void* Track(void* p) {
  if (!p) throw std::bad_alloc();
  liveBlocks.fetch_add(1, std::memory_order_relaxed);
  liveBytes.fetch_add(static_cast<long>(malloc_usable_size(p)), std::memory_order_relaxed);
  return p;
}

void Untrack(void* p) {
  if (!p) return;
  liveBlocks.fetch_sub(1, std::memory_order_relaxed);
  liveBytes.fetch_sub(static_cast<long>(malloc_usable_size(p)), std::memory_order_relaxed);
  std::free(p);
}

void* TrackAligned(std::size_t size, std::align_val_t align) {
  const std::size_t a = static_cast<std::size_t>(align);
  return Track(std::aligned_alloc(a, (size + a - 1) / a * a));
}

}  // namespace

void* operator new(std::size_t size) { return Track(std::malloc(size ? size : 1)); }
void* operator new[](std::size_t size) { return Track(std::malloc(size ? size : 1)); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  void* p = std::malloc(size ? size : 1);
  return p ? Track(p) : nullptr;
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  void* p = std::malloc(size ? size : 1);
  return p ? Track(p) : nullptr;
}
void* operator new(std::size_t size, std::align_val_t align) { return TrackAligned(size, align); }
void* operator new[](std::size_t size, std::align_val_t align) { return TrackAligned(size, align); }
void operator delete(void* p) noexcept { Untrack(p); }
void operator delete[](void* p) noexcept { Untrack(p); }
void operator delete(void* p, std::size_t) noexcept { Untrack(p); }
void operator delete[](void* p, std::size_t) noexcept { Untrack(p); }
void operator delete(void* p, std::align_val_t) noexcept { Untrack(p); }
void operator delete[](void* p, std::align_val_t) noexcept { Untrack(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { Untrack(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { Untrack(p); }

namespace {

constexpr int kFramesPerSecond = 60;

double ResidentMB() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

long CountObjects(engine::Transform* t) {
  long n = 1;
  for (int i = 0; i < t->childCount(); ++i) n += CountObjects(t->GetChild(i));
  return n;
}

long SceneObjects(engine::Engine& engine) {
  long n = 0;
  auto scenes = engine.scenes().LoadedScenes();
  scenes.push_back(engine.scenes().PersistentScene());
  for (engine::Scene* scene : scenes)
    for (engine::GameObject* root : scene->GetRootGameObjects()) n += CountObjects(root->transform());
  return n;
}

struct Sample {
  double rssMB, liveMB;
  long blocks, objects;
};

Sample Take(engine::Engine& engine) {
  return {ResidentMB(), static_cast<double>(liveBytes.load()) / (1024.0 * 1024.0), liveBlocks.load(), SceneObjects(engine)};
}

void BM_LongRunMemory(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(std::getenv("KR_BENCH_LOG") != nullptr);
  const char* hoursText = std::getenv("KR_LONG_RUN_HOURS");
  const double hours = hoursText ? std::atof(hoursText) : 2.0;
  const bool trace = std::getenv("KR_LONG_RUN_TRACE") != nullptr;
  for (auto _ : state) {
    boottest::TempFolder folder("kr_bench_long_run");
    boottest::BootSettings settings;
    settings.player = folder.path() / "player";
    {
      // The first launch makes the player who then returns.
      boottest::GameBoot first(settings);
      if (!first.Boot()) state.SkipWithError("the first launch did not start");
      first.host.Step(600);
    }
    boottest::GameBoot game(settings);
    if (!game.Boot()) {
      state.SkipWithError("start-up did not complete");
      return;
    }
    // A simulated minute to settle (the stage's opening, the first arrivals).
    game.host.Step(60 * kFramesPerSecond);
    const Sample start = Take(game.host.engine());
    const long tenMinutes = 600L * kFramesPerSecond;
    const long steps = static_cast<long>(hours * 6);
    for (long i = 1; i <= steps; ++i) {
      game.host.Step(static_cast<int>(tenMinutes));
      if (trace) {
        const Sample s = Take(game.host.engine());
        std::fprintf(stderr, "%6.2f h: resident %.1f MB, live heap %.2f MB in %ld blocks, %ld scene objects\n",
                     static_cast<double>(i) / 6, s.rssMB, s.liveMB, s.blocks, s.objects);
      }
    }
    const Sample end = Take(game.host.engine());
    state.counters["hours"] = hours;
    state.counters["rss_start_MB"] = start.rssMB;
    state.counters["rss_end_MB"] = end.rssMB;
    state.counters["live_start_MB"] = start.liveMB;
    state.counters["live_end_MB"] = end.liveMB;
    state.counters["blocks_start"] = static_cast<double>(start.blocks);
    state.counters["blocks_end"] = static_cast<double>(end.blocks);
    state.counters["objects_start"] = static_cast<double>(start.objects);
    state.counters["objects_end"] = static_cast<double>(end.objects);
  }
}
BENCHMARK(BM_LongRunMemory)->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

// The load before and after is printed with the table; there is no baseline to set the figures against.
int main(int argc, char** argv) { return benchratio::Main(argc, argv, {}); }
