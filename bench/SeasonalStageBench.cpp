// One frame of the seasonal stage: the shipped theme 10001 entered from a booted game, its six facilities open,
// automated and producing (each run paid at once, the stored value carried by each worker), and the whole guest
// pool (twice the facilities) walking in, waiting, ordering, striking and walking out, after a warm-up. Reported:
// the frame's median, its share of a 60-frames-a-second frame, the 99th percentile and the heap allocations per
// frame (the mean, and the share of frames that allocate at all: those with an event). Baseline: a plain loop
// doing the same walks (the guests' and workers' routes between the entrance, the wait, serve, attack and product
// points, with the unit step rule) and the same run and wait timers over plain arrays, without objects, routines,
// animators or widgets. Drawing is not measured here.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "CountingAllocator.h"
#include "BenchRatio.h"
#include "academy/world/InGameAstar.h"
#include "academy/world/InGameUnit.h"
#include "engine/base/Log.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/InGameSeasonal.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/world/InGameAcademySeasonal.h"
#include "seasonal/world/InGameSeasonalFacility.h"
#include "tests/game/GameBootSupport.h"

namespace {

using Kestrune::GameRoot;
using Kestrune::InGameAcademySeasonal;
using Kestrune::InGameUnit;
using Clock = std::chrono::steady_clock;

constexpr double kFrameBudget = 1.0 / 60.0;
constexpr int kWarmUpSeconds = 60;
double gFrameMedian = 0, gPlainMedian = 0;

InGameAcademySeasonal* StageOf(GameRoot& root) {
  auto* mode = root.InGameSystem().GetInGame<Kestrune::InGameSeasonal>();
  return mode ? mode->Stage() : nullptr;
}

struct BusyStage {
  boottest::TempFolder folder{"kr_bench_seasonal_stage"};
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  InGameAcademySeasonal* stage = nullptr;
  bool ready = false;

  int Walking() const { return static_cast<int>(stage->pool.GetActiveList().size()); }
  BusyStage() {
    engine::Log::SetConsoleEnabled(std::getenv("KR_BENCH_LOG") != nullptr);
    settings.player = folder.path() / "player";
    game = std::make_unique<boottest::GameBoot>(settings);
    if (!game->Boot()) return;
    GameRoot& root = *game->root();
    if (!game->host.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 900)) return;
    for (int key : {1, 2, 3, 4, 10, 17}) root.UserData().Tutorial.Add(key);
    root.InGameSystem().MoveGameStage(2);
    if (!game->host.StepUntil([&] { return boottest::InMainModeAt(root, 2); }, 1800)) return;
    root.ChangeScene(Kestrune::GameType::Seasonal, {});
    if (!game->host.StepUntil([&] { return StageOf(root) && root.SeasonalSystem().InitEnter; }, 1800)) return;
    stage = StageOf(root);
    Kestrune::SeasonalSystem& seasonal = root.SeasonalSystem();
    for (auto& f : root.UserData().seasonalData->StageData->facilityData) {
      f->isAuto.SetValue(true);
      seasonal.OpenFacility(f->idx);
    }
    // The rules keep one guest per open facility; the rest of the pool is sent in too, and each served guest is
    // replaced, so the whole pool keeps walking.
    const int pool = static_cast<int>(stage->facilityDict.size()) * 2;
    for (int i = Walking(); i < pool; ++i) stage->SpawnGuest();
    for (int s = 0; s < kWarmUpSeconds; ++s) game->host.StepSeconds(1);
    game->host.Step(60);
    ready = Walking() >= pool;
    if (!ready) std::fprintf(stderr, "%d guests walking of a pool of %d\n", Walking(), pool);
  }
};

BusyStage& Busy() {
  static BusyStage busy;
  return busy;
}

double Median(std::vector<double>& v) {
  if (v.empty()) return 0;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(v.size() / 2), v.end());
  return v[v.size() / 2];
}

double Percentile(std::vector<double>& v, double share) {
  if (v.empty()) return 0;
  const size_t at = std::min(v.size() - 1, static_cast<size_t>(share * static_cast<double>(v.size())));
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(at), v.end());
  return v[at];
}

void BM_SeasonalStageFrame(benchmark::State& state) {
  BusyStage& busy = Busy();
  if (!busy.ready) {
    state.SkipWithError("the seasonal stage did not get busy");
    return;
  }
  std::vector<double> frames;
  frames.reserve(1 << 16);
  long measured = 0, counted = 0, walking = 0, allocating = 0;
  for (auto _ : state) {
    counting = true;
    const long before = allocations;
    const Clock::time_point start = Clock::now();
    busy.game->host.Step();
    const Clock::time_point end = Clock::now();
    counting = false;
    counted += allocations - before;
    allocating += allocations > before;
    const double seconds = std::chrono::duration<double>(end - start).count();
    state.SetIterationTime(seconds);
    if (frames.size() < frames.capacity()) frames.push_back(seconds);
    walking += busy.Walking();
    ++measured;
  }
  const double p99 = Percentile(frames, 0.99);
  gFrameMedian = Median(frames);
  state.counters["median_us"] = gFrameMedian * 1e6;
  state.counters["p99_us"] = p99 * 1e6;
  state.counters["of_16.7ms"] = gFrameMedian / kFrameBudget;
  state.counters["allocs_per_frame"] = measured ? static_cast<double>(counted) / static_cast<double>(measured) : 0;
  // Allocations come with events (a run paid, an order made, a walk begun); an ordinary frame makes none.
  state.counters["allocating_frames"] =
      measured ? static_cast<double>(allocating) / static_cast<double>(measured) : 0;
  state.counters["guests"] = measured ? static_cast<double>(walking) / static_cast<double>(measured) : 0;
}
BENCHMARK(BM_SeasonalStageFrame)->UseManualTime()->Unit(benchmark::kMicrosecond)->MinTime(3.0);

void BM_PlainSeasonalLoop(benchmark::State& state) {
  BusyStage& busy = Busy();
  if (!busy.ready) {
    state.SkipWithError("the seasonal stage did not get busy");
    return;
  }
  InGameAcademySeasonal* stage = busy.stage;
  Kestrune::InGameAstar* astar = stage->Astar.Get();
  // A guest's round: entrance -> wait -> attack -> exit; a worker's: product -> serve -> product.
  std::vector<std::vector<engine::Vector3>> routes;
  auto route = [&](engine::Vector3 a, engine::Vector3 b) {
    std::vector<engine::Vector3> out;
    if (const auto* path = astar->FindPath(a, b))
      for (const auto* n : *path) out.push_back(n->WorldPos);
    return out;
  };
  const int slots = static_cast<int>(stage->waitTransList.size());
  struct Walker {
    engine::Vector3 pos;
    std::vector<std::vector<engine::Vector3>> legs;
    size_t leg = 0, next = 0;
    float progress = 0, speed = 0, wait = 0;
    int dir = 0;
  };
  std::vector<Walker> walkers;
  const engine::Vector3 in = stage->enterTrans->position(), out = stage->outTrans->position();
  const int guests = static_cast<int>(stage->facilityDict.size()) * 2;
  for (int i = 0; i < guests; ++i) {
    const int slot = i % slots;
    const engine::Vector3 w = stage->GetWaitPos(slot)->position(), a = stage->GetAttackPos(slot)->position();
    walkers.push_back({in, {route(in, w), route(w, a), route(a, out), route(out, in)}, 0, 1, 0, 0.8f, 0, 0});
  }
  for (const auto& [idx, ref] : stage->facilityDict) {
    const Kestrune::InGameSeasonalFacility* f = ref.Get();
    const engine::Vector3 p = f->productTrans->position(), s = stage->GetServePos(idx % slots)->position();
    walkers.push_back({p, {route(p, s), route(s, p)}, 0, 1, 0, 0.66f, 0, 0});
  }
  struct Timer {
    float time, left;
  };
  std::vector<Timer> timers;
  for (const auto& [idx, ref] : stage->facilityDict) timers.push_back({ref->makeDuration, ref->makeDuration});
  for (int i = 0; i < guests; ++i) timers.push_back({3.0f, 3.0f * static_cast<float>(i % 3 + 1) / 3.0f});
  const float dt = static_cast<float>(kFrameBudget);
  const float stop = 1.0000001e-6f;
  auto towards = [](engine::Vector3 from, engine::Vector3 to, float reach) {
    const engine::Vector3 d = to - from;
    const float dist = d.Magnitude();
    return (dist <= reach || dist == 0) ? to : from + d / dist * reach;
  };
  long done = 0;
  std::vector<double> frames;
  frames.reserve(1 << 20);
  for (auto _ : state) {
    const Clock::time_point start = Clock::now();
    for (Walker& u : walkers) {
      const std::vector<engine::Vector3>& r = u.legs[u.leg];
      if (r.size() < 2) {
        u.leg = (u.leg + 1) % u.legs.size();
        continue;
      }
      const float step = dt * u.speed * 2;
      const engine::Vector3 t = r[u.next];
      const float d = engine::Vector3::Distance(u.pos, t);
      engine::Vector3 np;
      if (step > d) {
        u.progress = step - d;
        np = t;
      } else {
        np = towards(u.pos, t, step + u.progress);
        u.progress = 0;
      }
      if ((np - t).SqrMagnitude() < stop) {
        if (u.next + 1 >= r.size()) {
          u.leg = (u.leg + 1) % u.legs.size();
          u.next = 1;
        } else {
          ++u.next;
          const engine::Vector3 n = r[u.next];
          np = towards(np, n, u.progress);
          u.dir = static_cast<int>(InGameUnit::GetDir({np.x, np.y}, {n.x, n.y}));
          u.progress = 0;
        }
      }
      u.pos = np;
    }
    for (Timer& timer : timers) {
      timer.left -= dt;
      if (timer.left <= 0) {
        timer.left += timer.time;
        ++done;
      }
    }
    benchmark::DoNotOptimize(walkers.data());
    benchmark::DoNotOptimize(timers.data());
    benchmark::ClobberMemory();
    const double seconds = std::chrono::duration<double>(Clock::now() - start).count();
    state.SetIterationTime(seconds);
    if (frames.size() < frames.capacity()) frames.push_back(seconds);
  }
  benchmark::DoNotOptimize(done);
  gPlainMedian = Median(frames);
  state.counters["median_us"] = gPlainMedian * 1e6;
  state.counters["walkers"] = static_cast<double>(walkers.size());
}
BENCHMARK(BM_PlainSeasonalLoop)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const int result = benchratio::Main(argc, argv, {});
  if (gPlainMedian > 0)
    std::printf("ratio of the medians BM_SeasonalStageFrame / BM_PlainSeasonalLoop = %.2f  (%.3g us / %.3g us)\n",
                gFrameMedian / gPlainMedian, gFrameMedian * 1e6, gPlainMedian * 1e6);
  return result;
}
