// The performance statistics' per-frame step while running (its memory reads, counters and folds, and the
// row written once a window of sixty frames closes), against an idle engine frame.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "BenchRatio.h"
#include "engine/base/Log.h"
#include "engine/platform/Paths.h"
#include "engine/testing/HeadlessHost.h"

#if KR_TEST_SERVER
#include "testserver/KrGameStats.h"

namespace {

void BM_IdleFrame(benchmark::State& state) {
  engine::HeadlessHost host(1.0 / 60.0);
  for (auto _ : state) host.Step();
}
BENCHMARK(BM_IdleFrame);

void BM_StatsCycle(benchmark::State& state) {
  engine::Log::SetConsoleEnabled(false);
  const auto folder = std::filesystem::temp_directory_path() / ("kr_stats_bench_" + std::to_string(::getpid()));
  engine::Paths::SetPersistentDataPath(folder);
  engine::HeadlessHost host(1.0 / 60.0);
  host.Step();  // a frame's delta to sample
  Kestrune::KrGameStats stats;
  stats.Start();
  for (auto _ : state) stats.Cycle();
  stats.Stop();
  std::filesystem::remove_all(folder);
}
BENCHMARK(BM_StatsCycle);

}  // namespace

int main(int argc, char** argv) { return benchratio::Main(argc, argv, {{"BM_StatsCycle", "BM_IdleFrame"}}); }
#else
int main() { return 0; }
#endif
