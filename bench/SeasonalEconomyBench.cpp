// A second of the seasonal economy with six facilities: every facility's run reward and run time, the
// per-minute automated income (the offline and gold supply figure) and one served order's milestone money; on
// the shipped tables (curves to level 100) and on a copy whose curves run to level 500, where prices and the
// milestone money pass 2^64. The baseline does the same sums over big integers read from flat arrays filled
// beforehand. A counting allocator gives the heap allocations of that second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "BenchRatio.h"
#include "CountingAllocator.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/TableValidator.h"
#include "core/tables/Tables.h"
#include "engine/base/BigInteger.h"
#include "engine/base/Log.h"
#include "game/GameSystems.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"

namespace {

using engine::BigInteger;
using namespace Kestrune;

constexpr int kLongLevel = 500;

// The shipped tables with theme 10001 running and entered, every facility open and automated at `level`, every
// manager recruited.
struct Economy {
  Tables tables;
  UserDataSystem user;
  std::unique_ptr<SeasonalSystem> seasonal;
  std::vector<int> facilities, baseTimes;
  BigInteger served;

  explicit Economy(bool longCurves) {
    engine::Log::SetConsoleEnabled(false);
    for (const TableError& e : ValidateDataFolder(std::filesystem::path(KR_SOURCE_DIR) / "data", tables))
      std::fprintf(stderr, "%s\n", e.ToString().c_str());
    if (longCurves)
      if (auto* upgrades = tables.GetTableForce<Seasonal_Facility_Upgrade>())
        for (auto& row : upgrades->DataList()) row->set_max_level(kLongLevel);
    seasonal = std::make_unique<SeasonalSystem>(tables, user);
    GameSystems::Current().UserData = &user;
    GameSystems::Current().SeasonalSystem = seasonal.get();
    SeasonalSystem::Neighbours n;
    n.isContentOpen = [] { return true; };
    n.gameType = [] { return GameType::Seasonal; };
    n.refreshHud = [] { return false; };
    n.isTutorialClearOrActive = [](int) { return true; };
    n.waitNoPopup = [](std::function<void(std::function<void()>)>, int) {};
    n.trophyValue = [](int) { return 10; };
    n.addAchieve = [](int, const BigInteger&) {};
    seasonal->SetNeighbours(std::move(n));
    seasonal->Init();
    seasonal->EnterSeasonal();
    SeasonalStageData& stage = *user.seasonalData->StageData;
    const auto* upgrades = tables.GetTable<Seasonal_Facility_Upgrade>();
    for (auto& f : stage.facilityData) {
      const auto* row = upgrades->GetData(f->idx);
      f->isOpen.SetValue(true);
      f->isAuto.SetValue(true);
      f->levelProp.SetValue(row->max_level());
      f->upgradeProp.SetValue(5);
      facilities.push_back(f->idx);
      baseTimes.push_back(row->base_time());
    }
    for (auto& m : stage.managerList) m->level.SetValue(5);
    // A served order worth a run of the dearest facility's top price.
    served = seasonal->GetFacilityPrice(facilities.back(), upgrades->GetData(facilities.back())->max_level() - 1);
    stage.mileStoneMoney.SetValue(served * BigInteger(1000));
  }
  ~Economy() { GameSystems::Current() = GameSystems(); }

  BigInteger Second() {
    BigInteger sum(0);
    float time = 0;
    for (size_t i = 0; i < facilities.size(); ++i) {
      sum += seasonal->GetFacilityReward(facilities[i]);
      time += seasonal->GetFacilityTime(baseTimes[i]);
    }
    sum += seasonal->GetOfflineReward();
    seasonal->AddMileStone(served);
    sum += BigInteger(static_cast<int64_t>(time));
    return sum;
  }
};

// The answers of Second, read once beforehand.
struct Flat {
  std::vector<BigInteger> rewards;
  std::vector<float> times;
  BigInteger perMinute, served, milestone;

  explicit Flat(Economy& e) {
    for (size_t i = 0; i < e.facilities.size(); ++i) {
      rewards.push_back(e.seasonal->GetFacilityReward(e.facilities[i]));
      times.push_back(e.seasonal->GetFacilityTime(e.baseTimes[i]));
    }
    perMinute = e.seasonal->GetOfflineReward();
    served = e.served;
    milestone = e.user.seasonalData->StageData->mileStoneMoney.Value();
  }
  BigInteger Second() {
    BigInteger sum(0);
    float time = 0;
    for (size_t i = 0; i < rewards.size(); ++i) {
      sum += rewards[i];
      time += times[i];
    }
    sum += perMinute;
    milestone += served;
    sum += BigInteger(static_cast<int64_t>(time));
    return sum;
  }
};

template <class F>
void Measure(benchmark::State& state, F&& second) {
  long allocated = 0;
  for (auto _ : state) {
    allocations = 0;
    counting = true;
    BigInteger sum = second();
    counting = false;
    allocated = allocations;
    benchmark::DoNotOptimize(sum);
  }
  state.counters["allocs_per_second"] = static_cast<double>(allocated);
}

void BM_SeasonalSecond(benchmark::State& state) {
  Economy economy(state.range(0) != 0);
  Measure(state, [&] { return economy.Second(); });
}
BENCHMARK(BM_SeasonalSecond)->Arg(0)->Arg(1);

void BM_SeasonalSecondFlat(benchmark::State& state) {
  Economy economy(state.range(0) != 0);
  Flat flat(economy);
  Measure(state, [&] { return flat.Second(); });
}
BENCHMARK(BM_SeasonalSecondFlat)->Arg(0)->Arg(1);

}  // namespace

int main(int argc, char** argv) {
  return benchratio::Main(argc, argv, {{"BM_SeasonalSecond/0", "BM_SeasonalSecondFlat/0"},
                                       {"BM_SeasonalSecond/1", "BM_SeasonalSecondFlat/1"}});
}
