// The stage economy on the shipped stage 3 with every room open at high levels: setting the stage up, and each
// getter family per call against two baselines doing the same work: the answer read by index from a flat
// vector filled beforehand, and the same formula on int64.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/TableValidator.h"
#include "engine/base/BigInteger.h"
#include "player/StageData.h"

using engine::BigInteger;
using namespace Kestrune;

namespace {

std::filesystem::path DataDir() {
#ifdef KR_SOURCE_DIR
  return std::filesystem::path(KR_SOURCE_DIR) / "data";
#else
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
#endif
}

// The shipped tables and a stage-3 record with every room open and its objects bought at their top level.
struct Stage3 {
  Tables tables;
  std::shared_ptr<StageData> stage = std::make_shared<StageData>();
  StageSupportManager economy{tables, [this] { return stage; }, [] { return 3; }};
  std::vector<int> classes;
  std::vector<int> libraries;

  Stage3() {
    ValidateDataFolder(DataDir(), tables);
    stage->InitStageData(3, tables);
    stage->StageIdx = 3;
    const auto* upgrades = tables.GetTable<Library_Upgrade>();
    for (auto& lib : stage->LibraryDataList) {
      lib->isOpen.SetValue(true);
      for (auto& obj : lib->objDatas) {
        const Library_UpgradeData* row = upgrades->GetData({obj->Index, 3});
        obj->Level.SetValue(row ? row->max_level() : 1);
      }
      libraries.push_back(lib->idx);
    }
    for (auto& c : stage->ClassDataList) classes.push_back(c->idx);
    // Three sources answering, as a player with bonuses would have them.
    economy.SetBonusSources({[](LegendManagerStat) { return 5; }, [](TrophySystem::TrophyType) { return 7; },
                             [](AbilityType) { return 3; }});
    economy.InitStageTableData(3);
  }
};

Stage3& Shared() {
  static Stage3 s;
  return s;
}

// The (class, level) pairs asked, over every class of the stage and the levels below the top.
struct Query {
  int idx;
  int level;
};
std::vector<Query> ClassQueries() {
  std::vector<Query> q;
  for (int c : Shared().classes)
    for (int level = 1; level < 50; level += 3) q.push_back({c, level});
  return q;
}

void BM_InitStageTableData3(benchmark::State& state) {
  Stage3& s = Shared();
  for (auto _ : state) s.economy.InitStageTableData(3);
}
BENCHMARK(BM_InitStageTableData3)->Unit(benchmark::kMicrosecond);

// ---- A price with its sources: the curve's price less the legend's and the trophy's discount.

void BM_ClassUpPrice(benchmark::State& state) {
  Stage3& s = Shared();
  const std::vector<Query> q = ClassQueries();
  size_t i = 0;
  for (auto _ : state) {
    BigInteger price = s.economy.GetClassUpPrice(q[i].idx, q[i].level);
    benchmark::DoNotOptimize(price);
    if (++i == q.size()) i = 0;
  }
}
BENCHMARK(BM_ClassUpPrice);

void BM_ClassUpPriceFlatVector(benchmark::State& state) {
  Stage3& s = Shared();
  const std::vector<Query> q = ClassQueries();
  std::vector<BigInteger> answers;
  for (const Query& x : q) answers.push_back(s.economy.GetClassUpPrice(x.idx, x.level));
  size_t i = 0;
  for (auto _ : state) {
    BigInteger price = answers[i];
    benchmark::DoNotOptimize(price);
    if (++i == q.size()) i = 0;
  }
}
BENCHMARK(BM_ClassUpPriceFlatVector);

// The same formula, p - p * d / 100 with the discounts fetched per call, on int64 prices (stage 3's fit).
void BM_ClassUpPriceInt64(benchmark::State& state) {
  Stage3& s = Shared();
  const std::vector<Query> q = ClassQueries();
  std::vector<int64_t> curve;
  for (const Query& x : q) curve.push_back(s.economy.GetClassUpPrice(x.idx, x.level).ToInt64());
  int legend = 5, trophy = 7;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(legend);
    benchmark::DoNotOptimize(trophy);
    const int64_t p = curve[i];
    const int64_t d = std::min<int64_t>(int64_t{legend} + trophy, 99);
    int64_t price = p == -1 ? p : p - p * d / 100;
    benchmark::DoNotOptimize(price);
    if (++i == q.size()) i = 0;
  }
}
BENCHMARK(BM_ClassUpPriceInt64);

// ---- A class reward: tuition plus the symbol's, the legend's and the trophy's bonus.

void BM_ClassReward(benchmark::State& state) {
  Stage3& s = Shared();
  const std::vector<Query> q = ClassQueries();
  size_t i = 0;
  for (auto _ : state) {
    BigInteger reward = s.economy.GetClassReward(q[i].idx, q[i].level);
    benchmark::DoNotOptimize(reward);
    if (++i == q.size()) i = 0;
  }
}
BENCHMARK(BM_ClassReward);

void BM_ClassRewardFlatVector(benchmark::State& state) {
  Stage3& s = Shared();
  const std::vector<Query> q = ClassQueries();
  std::vector<BigInteger> answers;
  for (const Query& x : q) answers.push_back(s.economy.GetClassReward(x.idx, x.level));
  size_t i = 0;
  for (auto _ : state) {
    BigInteger reward = answers[i];
    benchmark::DoNotOptimize(reward);
    if (++i == q.size()) i = 0;
  }
}
BENCHMARK(BM_ClassRewardFlatVector);

void BM_ClassRewardInt64(benchmark::State& state) {
  Stage3& s = Shared();
  const std::vector<Query> q = ClassQueries();
  std::vector<int64_t> curve;
  for (const Query& x : q) curve.push_back(s.economy.GetClassReward(x.idx, x.level).ToInt64());
  int symbol = 0, legend = 5, trophy = 7;
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(symbol);
    benchmark::DoNotOptimize(legend);
    benchmark::DoNotOptimize(trophy);
    const int64_t r = curve[i];
    const int64_t b = std::max<int64_t>(int64_t{symbol} + legend + trophy, -100);
    int64_t reward = r == -1 ? r : r + r * b / 100;
    benchmark::DoNotOptimize(reward);
    if (++i == q.size()) i = 0;
  }
}
BENCHMARK(BM_ClassRewardInt64);

// ---- A cached total: the library's stored sum plus its bonus.

void BM_LibraryTotal(benchmark::State& state) {
  Stage3& s = Shared();
  const int lib = s.libraries.front();
  for (auto _ : state) {
    BigInteger total = s.economy.GetLibraryTotalReward(lib);
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_LibraryTotal);

void BM_LibraryTotalFlatVector(benchmark::State& state) {
  Stage3& s = Shared();
  const std::vector<BigInteger> answers{s.economy.GetLibraryTotalReward(s.libraries.front())};
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(i);
    BigInteger total = answers[i];
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_LibraryTotalFlatVector);

void BM_LibraryTotalInt64(benchmark::State& state) {
  Stage3& s = Shared();
  const int64_t sum = s.stage->GetLibraryData(s.libraries.front())->totalReward.Value().ToInt64();
  int stone = 3, trophy = 7;
  for (auto _ : state) {
    benchmark::DoNotOptimize(stone);
    benchmark::DoNotOptimize(trophy);
    const int64_t b = std::max<int64_t>(int64_t{stone} + trophy, -100);
    int64_t total = sum + sum * b / 100;
    benchmark::DoNotOptimize(total);
  }
}
BENCHMARK(BM_LibraryTotalInt64);

// ---- A time and a maximum level: lookups without money.

void BM_ClassTime(benchmark::State& state) {
  Stage3& s = Shared();
  const std::vector<Query> q = ClassQueries();
  size_t i = 0;
  for (auto _ : state) {
    float t = s.economy.GetTimeFacility(Config::FacilityType::Class, q[i].idx, q[i].level % 20 + 1);
    benchmark::DoNotOptimize(t);
    if (++i == q.size()) i = 0;
  }
}
BENCHMARK(BM_ClassTime);

void BM_ClassTimeFlatVector(benchmark::State& state) {
  Stage3& s = Shared();
  const std::vector<Query> q = ClassQueries();
  std::vector<float> answers;
  for (const Query& x : q) answers.push_back(s.economy.GetClassTimeValue(x.idx, x.level % 20 + 1));
  size_t i = 0;
  for (auto _ : state) {
    float t = answers[i];
    benchmark::DoNotOptimize(t);
    if (++i == q.size()) i = 0;
  }
}
BENCHMARK(BM_ClassTimeFlatVector);

void BM_HouseBedMaxLevel(benchmark::State& state) {
  Stage3& s = Shared();
  std::vector<int> houses;
  for (auto& h : s.stage->HouseDataList) houses.push_back(h->idx);
  size_t i = 0;
  for (auto _ : state) {
    int level = s.economy.GetHouseBedMaxLevel(houses[i]);
    benchmark::DoNotOptimize(level);
    if (++i == houses.size()) i = 0;
  }
}
BENCHMARK(BM_HouseBedMaxLevel);

void BM_HouseBedMaxLevelFlatVector(benchmark::State& state) {
  Stage3& s = Shared();
  std::vector<int> answers;
  for (auto& h : s.stage->HouseDataList) answers.push_back(s.economy.GetHouseBedMaxLevel(h->idx));
  size_t i = 0;
  for (auto _ : state) {
    int level = answers[i];
    benchmark::DoNotOptimize(level);
    if (++i == answers.size()) i = 0;
  }
}
BENCHMARK(BM_HouseBedMaxLevelFlatVector);

}  // namespace

BENCHMARK_MAIN();
