// A second of the academy's economy on a late stage: the shipped stage 3 with every room open at high levels, a
// campaign running, a sudden event counting and the magic tree growing; once on the shipped tables and once on a
// copy whose level curves run to level 200, so that prices, incomes and the money pass 2^64. Each iteration is
// one second of play: the main-mode tick of marketing, sudden events and the magic tree, then what a busy second
// asks of the economy (each room's reward getter once, every price getter of an open class and library panel,
// and every facility total and class reward summed as the academy income is). The baseline does the same sums
// over big integers read from flat arrays filled beforehand. A counting allocator gives heap allocations per
// second of play.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "BenchRatio.h"
#include "academy/economy/MagicTreeSystem.h"
#include "academy/economy/MarketingSystem.h"
#include "academy/economy/StageSupportManager.h"
#include "academy/economy/SuddenEventSystem.h"
#include "core/tables/StudentTables.h"
#include "engine/base/BigInteger.h"
#include "engine/base/Log.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/ProjectUtility.h"
#include "player/CafeteriaData.h"
#include "player/ClassData.h"
#include "player/FacilityData.h"
#include "player/HouseData.h"
#include "player/LibraryData.h"
#include "player/StageData.h"
#include "player/StoreData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "tests/game/GameBootSupport.h"

namespace {

// Only the main thread while an iteration runs is counted.
thread_local bool counting = false;
thread_local long allocations = 0;

void* Allocate(std::size_t size) {
  if (counting) ++allocations;
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

}  // namespace

void* operator new(std::size_t size) { return Allocate(size); }
void* operator new[](std::size_t size) { return Allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(size ? size : 1);
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  if (counting) ++allocations;
  return std::malloc(size ? size : 1);
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace {

using engine::BigInteger;
using namespace Kestrune;

constexpr double kFrameBudget = 1.0 / 60.0;
constexpr int kLongLevel = 200;

// The tables whose level curves are formulas over `max_level` (and the promotion rooms' two): raised to 200 in
// the long copy. Object upgrade rows keep theirs, their incomes being listed per level.
const char* const kCurveTables[] = {"Class_Time",   "Library_Time",    "Cafeteria_Time", "House_Time",
                                    "Store_Pay_Time", "Store_View_Time", "Admissions_Office", "Sorting_Hat",
                                    "House_Supervisor", "Student_Promote"};
const char* const kLevelColumns[] = {"max_level", "time_max_level", "person_max_level"};

std::filesystem::path ShippedData() { return std::filesystem::path(KR_SOURCE_DIR) / "data"; }

// A copy of the shipped data whose curves run to level 200.
void WriteLongCurves(const std::filesystem::path& data) {
  std::filesystem::copy(ShippedData(), data, std::filesystem::copy_options::recursive);
  for (const char* name : kCurveTables) {
    const std::filesystem::path file = data / "tables" / (std::string(name) + ".json");
    nlohmann::json table;
    {
      std::ifstream in(file);
      if (!in) continue;
      in >> table;
    }
    const auto& columns = table["columns"];
    auto column = [&](const std::string& name) {
      for (size_t c = 0; c < columns.size(); ++c)
        if (columns[c] == name) return static_cast<int>(c);
      return -1;
    };
    for (const char* name : kLevelColumns)
      if (const int c = column(name); c >= 0)
        for (auto& row : table["rows"]) row[c] = kLongLevel;
    // Working times shrink by a step per level: the step is cut so that the time at level 200 stays above 0
    // (a time of 0 or below earns nothing, which would measure an academy that has stopped).
    for (const auto& [base, step] : {std::pair{"base_time", "upgrade_time"}, {"time_base_value", "time_upgrade_value"}}) {
      const int b = column(base), u = column(step);
      if (b < 0 || u < 0) continue;
      for (auto& row : table["rows"])
        if (row[b].is_number_integer() && row[u].is_number_integer())
          row[u] = std::min(row[u].get<int>(), std::max(0, (row[b].get<int>() - 1) / kLongLevel));
    }
    std::ofstream(file) << table.dump();
  }
}

// Every room of the current stage open at its highest level (at most 200), the totals summed again.
void OpenEverything(GameRoot& root) {
  StageSupportManager& economy = root.StageSupportManager();
  StageData& stage = *root.UserData().mainData->StageData;
  auto high = [](int max) { return std::clamp(max, 1, kLongLevel); };
  for (auto& c : stage.ClassDataList) {
    c->isOpen.SetValue(true);
    if (c->levelProp.size() > static_cast<size_t>(Config::ClassLevelIndexTime)) {
      c->levelProp[Config::ClassLevelIndexTime]->SetValue(high(economy.GetClassTimeMaxLevel(c->idx)));
      c->levelProp[Config::ClassLevelIndexStep]->SetValue(5);
      c->levelProp[Config::ClassLevelIndexSeat]->SetValue(5);
    }
  }
  for (auto& h : stage.HouseDataList) {
    h->isOpen.SetValue(true);
    h->timeLevel.SetValue(high(economy.GetHouseTimeMaxLevel(h->idx)));
    h->bed.SetValue(high(economy.GetHouseBedMaxLevel(h->idx)));
    for (auto& o : h->objDatas) o->Level.SetValue(high(economy.GetHouseObjectMaxLevel(o->Index)));
    economy.CalculateHouseTotalReward(h->idx);
  }
  for (auto& f : stage.CafeteriaDataList) {
    f->isOpen.SetValue(true);
    f->timeLevel.SetValue(high(economy.GetCafeteriaTimeMaxLevel(f->idx)));
    f->tablelevel.SetValue(high(economy.GetCafeteriaTableMaxLevel(f->idx)));
    for (auto& o : f->objDatas) o->Level.SetValue(high(economy.GetCafeteriaObjectMaxLevel(o->Index)));
    economy.CalculateCafeteriaTotalReward(f->idx);
  }
  for (auto& f : stage.LibraryDataList) {
    f->isOpen.SetValue(true);
    f->timeLevel.SetValue(high(economy.GetLibraryTimeMaxLevel(f->idx)));
    f->seatlevel.SetValue(high(economy.GetLibrarySeatMaxLevel(f->idx)));
    for (auto& o : f->objDatas) o->Level.SetValue(high(economy.GetLibraryObjectMaxLevel(o->Index)));
    economy.CalculateLibraryTotalReward(f->idx);
  }
  for (auto& f : stage.StoreDataList) {
    f->isOpen.SetValue(true);
    f->payLevel.SetValue(high(economy.GetStorePayTimeMaxLevel(f->idx)));
    f->viewLevel.SetValue(high(economy.GetStoreViewTimeMaxLevel(f->idx)));
    for (auto& o : f->objDatas) o->Level.SetValue(high(economy.GetStoreObjectMaxLevel(f->idx, o->Index, 3)));
    economy.CalculateStoreTotalReward(f->idx);
  }
}

// The getters one busy second asks, in one place so that the baseline reads the same list.
struct Asked {
  std::vector<int> classes, houses, cafeterias, libraries, stores;
  int panelClass = 0, panelLibrary = 0;
  std::vector<std::pair<int, int>> libraryObjects;  // (object, level) of the open library panel
};

Asked Ask(GameRoot& root) {
  Asked a;
  const StageData& stage = *root.UserData().mainData->StageData;
  for (auto& c : stage.ClassDataList) a.classes.push_back(c->idx);
  for (auto& h : stage.HouseDataList) a.houses.push_back(h->idx);
  for (auto& f : stage.CafeteriaDataList) a.cafeterias.push_back(f->idx);
  for (auto& f : stage.LibraryDataList) a.libraries.push_back(f->idx);
  for (auto& f : stage.StoreDataList) a.stores.push_back(f->idx);
  a.panelClass = a.classes.empty() ? 0 : a.classes.back();
  if (!stage.LibraryDataList.empty()) {
    a.panelLibrary = stage.LibraryDataList.back()->idx;
    for (auto& o : stage.LibraryDataList.back()->objDatas) a.libraryObjects.emplace_back(o->Index, o->Level.Value());
  }
  return a;
}

// What the second asks of the economy, summed so that nothing is thrown away.
BigInteger BusySecond(GameRoot& root, const Asked& a) {
  StageSupportManager& economy = root.StageSupportManager();
  const StageData& stage = *root.UserData().mainData->StageData;
  BigInteger sum(0);
  for (int c : a.classes) sum += ProjectUtility::GetClassReward(c);
  sum += ProjectUtility::GetAdmissionReward();
  for (int h : a.houses) sum += economy.GetHouseTotalReward(h);
  for (int f : a.cafeterias) sum += economy.GetCafeteriaTotalReward(f);
  for (int f : a.libraries) sum += economy.GetLibraryTotalReward(f);
  for (int f : a.stores) sum += economy.GetStoreTotalReward(f);
  if (const auto record = stage.GetClassData(a.panelClass)) {
    sum += economy.GetClassUpPrice(a.panelClass, record->levelProp[Config::ClassLevelIndexStep]->Value());
    sum += economy.GetClassTimePrice(a.panelClass, record->levelProp[Config::ClassLevelIndexTime]->Value());
  }
  for (const auto& [obj, level] : a.libraryObjects) sum += economy.GetLibraryObjectPriceLevel(a.panelLibrary, obj, level);
  if (const auto record = stage.GetLibraryData(a.panelLibrary))
    sum += economy.GetLibraryTimePriceLevel(a.panelLibrary, record->timeLevel.Value());
  sum += ProjectUtility::GetAcademyReward();
  return sum;
}

// The answers of BusySecond, each read once beforehand; the academy income as its parts.
struct Flat {
  std::vector<BigInteger> rewards, prices, incomeParts;
};

Flat Precompute(GameRoot& root, const Asked& a) {
  Flat f;
  StageSupportManager& economy = root.StageSupportManager();
  const StageData& stage = *root.UserData().mainData->StageData;
  for (int c : a.classes) f.rewards.push_back(ProjectUtility::GetClassReward(c));
  f.rewards.push_back(ProjectUtility::GetAdmissionReward());
  for (int h : a.houses) f.rewards.push_back(economy.GetHouseTotalReward(h));
  for (int x : a.cafeterias) f.rewards.push_back(economy.GetCafeteriaTotalReward(x));
  for (int x : a.libraries) f.rewards.push_back(economy.GetLibraryTotalReward(x));
  for (int x : a.stores) f.rewards.push_back(economy.GetStoreTotalReward(x));
  if (const auto record = stage.GetClassData(a.panelClass)) {
    f.prices.push_back(economy.GetClassUpPrice(a.panelClass, record->levelProp[Config::ClassLevelIndexStep]->Value()));
    f.prices.push_back(economy.GetClassTimePrice(a.panelClass, record->levelProp[Config::ClassLevelIndexTime]->Value()));
  }
  for (const auto& [obj, level] : a.libraryObjects)
    f.prices.push_back(economy.GetLibraryObjectPriceLevel(a.panelLibrary, obj, level));
  if (const auto record = stage.GetLibraryData(a.panelLibrary))
    f.prices.push_back(economy.GetLibraryTimePriceLevel(a.panelLibrary, record->timeLevel.Value()));
  f.incomeParts = {ProjectUtility::GetClassRewardTotal(),    ProjectUtility::GetAdmissionReward(),
                   ProjectUtility::GetHouseRewardTotal(),    ProjectUtility::GetCafeteriaRewardTotal(),
                   ProjectUtility::GetLibraryRewardTotal(),  ProjectUtility::GetStoreRewardTotal()};
  return f;
}

BigInteger FlatSecond(const Flat& f) {
  BigInteger sum(0);
  for (const BigInteger& v : f.rewards) sum += v;
  for (const BigInteger& v : f.prices) sum += v;
  BigInteger income(0);
  for (const BigInteger& v : f.incomeParts) income += v;
  sum += income;
  return sum;
}

// log2 of a positive value, from its decimal digits (0 for none).
double Log2(const BigInteger& v) {
  const std::string digits = v.ToString();
  if (digits.empty() || digits[0] == '-' || digits == "0") return 0;
  const size_t head = std::min<size_t>(digits.size(), 15);
  return std::log2(std::stod(digits.substr(0, head))) + static_cast<double>(digits.size() - head) * std::log2(10.0);
}

// The highest price the panels ask, for the figures.
BigInteger HighestPrice(const Flat& flat) {
  BigInteger top(0);
  for (const BigInteger& p : flat.prices)
    if (p > top) top = p;
  return top;
}

// The late stage booted once per variant: a returning player on stage 3, everything open, a campaign, a sudden
// event and the tree.
struct LateStage {
  boottest::TempFolder folder;
  boottest::BootSettings settings;
  std::unique_ptr<boottest::GameBoot> game;
  bool ok = false;

  explicit LateStage(bool longCurves) : folder(longCurves ? "kr_bench_tick_long" : "kr_bench_tick") {
    engine::Log::SetConsoleEnabled(std::getenv("KR_BENCH_LOG") != nullptr);
    settings.player = folder.path() / "player";
    if (longCurves) {
      settings.data = folder.path() / "data";
      WriteLongCurves(settings.data);
    }
    game = std::make_unique<boottest::GameBoot>(settings);
    if (!game->Boot()) return;
    GameRoot& root = *game->root();
    if (!game->host.StepUntil([&] { return boottest::InMainModeAt(root, 1); }, 900)) return;
    root.UserData().Tutorial.Add(1);
    root.UserData().Tutorial.Add(2);
    root.InGameSystem().MoveGameStage(3);
    if (!game->host.StepUntil([&] { return boottest::InMainModeAt(root, 3); }, 1800)) return;
    OpenEverything(root);
    game->host.StepSeconds(1);
    // A late player's purse: above the dearest price the panels ask.
    const BigInteger top = HighestPrice(Precompute(root, Ask(root)));
    StageData& stage = *root.UserData().mainData->StageData;
    stage.Money.SetValue(top * BigInteger(3) + BigInteger(1000));
    const auto& rows = root.MarketingSystem().tdList();
    if (!rows.empty()) root.MarketingSystem().ApplyMarketing(*rows.back());
    Rearm(root);
    root.MagicTreeSystem().ResetMagicTreeCool();
    ok = root.MarketingSystem().IsRun.Value() && root.SuddenEventSystem().IsActive.Value();
  }
  // A sudden event counting again once the last one ran out.
  static void Rearm(GameRoot& root) {
    SuddenEventSystem& events = root.SuddenEventSystem();
    if (!events.IsActive.Value()) events.StartFirstEvent();
  }
};

// One game runs at a time (the root is the process's one): the variant asked for replaces the other.
std::unique_ptr<LateStage>& Current() {
  static std::unique_ptr<LateStage> current;
  return current;
}
bool currentLong = false;

LateStage& Shared(bool longCurves) {
  std::unique_ptr<LateStage>& current = Current();
  if (!current || currentLong != longCurves) {
    current.reset();
    current = std::make_unique<LateStage>(longCurves);
    currentLong = longCurves;
  }
  return *current;
}

void BM_EconomySecond(benchmark::State& state) {
  LateStage& late = Shared(state.range(0) == 1);
  if (!late.ok) {
    state.SkipWithError("stage 3 with a campaign and an event did not start");
    return;
  }
  GameRoot& root = *late.game->root();
  const Asked asked = Ask(root);
  long seconds = 0;
  double spent = 0;
  allocations = 0;
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    counting = true;
    root.MarketingSystem().UpdateOneSeconds();
    root.SuddenEventSystem().UpdateOneSeconds();
    root.MagicTreeSystem().UpdateOneSeconds();
    BigInteger sum = BusySecond(root, asked);
    counting = false;
    spent += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    benchmark::DoNotOptimize(sum);
    ++seconds;
    if (!root.SuddenEventSystem().IsActive.Value()) {
      state.PauseTiming();
      LateStage::Rearm(root);
      state.ResumeTiming();
    }
  }
  const BigInteger income = ProjectUtility::GetAcademyReward();
  const BigInteger money = root.UserData().mainData->StageData->Money.Value();
  state.counters["allocations_per_second"] = seconds ? static_cast<double>(allocations) / static_cast<double>(seconds) : 0;
  state.counters["share_of_frame"] = seconds ? spent / static_cast<double>(seconds) / kFrameBudget : 0;
  state.counters["log2_income"] = Log2(income);
  state.counters["log2_top_price"] = Log2(HighestPrice(Precompute(root, asked)));
  state.counters["log2_money"] = Log2(money);
}

void BM_EconomySecondFlat(benchmark::State& state) {
  LateStage& late = Shared(state.range(0) == 1);
  if (!late.ok) {
    state.SkipWithError("stage 3 did not start");
    return;
  }
  GameRoot& root = *late.game->root();
  const Flat flat = Precompute(root, Ask(root));
  const Flat* p = &flat;
  for (auto _ : state) {
    benchmark::DoNotOptimize(p);
    BigInteger sum = FlatSecond(*p);
    benchmark::DoNotOptimize(sum);
  }
}
// Each variant's pair runs together, so that each stage is booted once.
BENCHMARK(BM_EconomySecond)->Arg(0)->ArgName("long")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EconomySecondFlat)->Arg(0)->ArgName("long")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EconomySecond)->Arg(1)->ArgName("long")->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_EconomySecondFlat)->Arg(1)->ArgName("long")->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
  const int rc = benchratio::Main(argc, argv,
                                  {{"BM_EconomySecond/long:0", "BM_EconomySecondFlat/long:0"},
                                   {"BM_EconomySecond/long:1", "BM_EconomySecondFlat/long:1"}});
  // The game goes before the statics it leans on.
  Current().reset();
  return rc;
}
