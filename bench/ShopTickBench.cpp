// The shop's one-second tick with a busy offer list: 40 running timed offers, 20 manager offers and 50 seasonal
// pair offers, all far from their end, and a theme window counting down. Each iteration is one tick; the
// counting allocator gives its heap allocations (0 expected: the steady tick allocates nothing). The baseline
// computes the same remaining seconds from end times held in plain arrays.
#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "CountingAllocator.h"
#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "engine/base/DateTime.h"
#include "engine/base/Log.h"
#include "game/TimeSystem.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "shop/ShopSystem.h"

namespace {

using namespace Kestrune;

struct Offers {
  Offers() {
    engine::Log::SetConsoleEnabled(false);
    const engine::DateTime now = TimeSystem::GetCurTime();
    for (int i = 0; i < 40; ++i) {
      auto offer = std::make_shared<PackageData>(5, 0, tables);
      offer->StartTime = now;
      offer->EndTime = now.AddDays(2);
      shop.ActivePackages.Add(offer);
      system.timePackageList.push_back(offer);
    }
    for (int i = 0; i < 20; ++i) {
      auto offer = std::make_shared<ManagerPackageData>();
      offer->mIdx = 100 + i;
      offer->endTime = now.AddDays(1);
      offer->pIdx = 13;
      shop.ManagerPackages.Add(offer);
    }
    for (int i = 0; i < 50; ++i) {
      auto pair = std::make_shared<PairPackageData>(23, i, false, 0, tables);
      pair->EndTime = now.AddDays(1);
      shop.PairPackages.Add(pair);
    }
    system.themePackageEndTime = now.AddDays(10);
  }
  Tables tables;
  ShopData shop;
  ShopSystem::DailyAdsDict ads;
  ShopSystem system{tables, {[this] { return &shop; }, [this] { return &ads; }}};
};

Offers& Shared() {
  static Offers offers;
  return offers;
}

void BM_ShopTick(benchmark::State& state) {
  Offers& o = Shared();
  o.system.UpdateOneSecond();  // the first tick settles every remaining time
  long counted = 0;
  for (auto _ : state) {
    allocations = 0;
    counting = true;
    o.system.UpdateOneSecond();
    counting = false;
    counted += allocations;
    benchmark::ClobberMemory();
  }
  state.counters["allocations_per_tick"] = static_cast<double>(counted) / static_cast<double>(state.iterations());
  state.counters["offers"] = static_cast<double>(o.system.timePackageList.size() + o.shop.ManagerPackages.Count() +
                                                 o.shop.PairPackages.Count());
}
BENCHMARK(BM_ShopTick);

// The same remaining seconds from end times in flat arrays.
void BM_PlainRemainLoop(benchmark::State& state) {
  const engine::DateTime now = TimeSystem::GetCurTime();
  std::vector<int64_t> ends(111);
  for (size_t i = 0; i < ends.size(); ++i) ends[i] = now.AddDays(1 + static_cast<double>(i % 3)).Ticks();
  std::vector<int> remain(ends.size());
  for (auto _ : state) {
    const int64_t at = TimeSystem::GetCurTime().Ticks();
    for (size_t i = 0; i < ends.size(); ++i) {
      const int64_t left = ends[i] - at;
      remain[i] = left > 0 ? static_cast<int>(left / 10'000'000) : 0;
    }
    benchmark::DoNotOptimize(remain.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainRemainLoop);

}  // namespace

int main(int argc, char** argv) { return benchratio::Main(argc, argv, {{"BM_ShopTick", "BM_PlainRemainLoop"}}); }
