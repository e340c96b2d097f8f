// Start-up with the shipped data: the frames and the time from the first frame to LoadComplete, for a first
// launch and for the returning player its save makes. Grows with the design data and the systems' set-up.
#include <benchmark/benchmark.h>

#include <filesystem>

#include "engine/base/Log.h"
#include "tests/game/GameBootSupport.h"

static void BM_StartUp(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const bool returning = state.range(0) == 1;
  boottest::TempFolder folder("kr_bench_startup");
  boottest::BootSettings settings;
  settings.player = folder.path() / "player";
  if (returning) {
    boottest::GameBoot first(settings);
    if (!first.Boot()) state.SkipWithError("the first launch did not start");
  }
  int frames = 0;
  for (auto _ : state) {
    if (!returning) {
      state.PauseTiming();
      std::filesystem::remove_all(settings.player);
      state.ResumeTiming();
    }
    boottest::GameBoot game(settings);
    if (!game.Boot()) {
      state.SkipWithError("start-up did not complete");
      break;
    }
    frames = game.framesToStart;
  }
  state.counters["frames"] = frames;
  engine::Log::SetConsoleEnabled(true);
}
BENCHMARK(BM_StartUp)->Arg(0)->Arg(1)->ArgName("returning")->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
