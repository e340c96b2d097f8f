// The facility-object badges (dormitory, cafeteria, library and store) that the facility panels refresh at every
// money change, over the shipped stage 3 with every object bought and half-way up, against a plain loop over the
// same rows reading the same prices and fame hurdles and comparing them with the player's money and fame.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "BenchRatio.h"
#include "academy/economy/ManagerSystem.h"
#include "academy/economy/ObjectCurves.h"
#include "academy/economy/StageSupportManager.h"
#include "core/config/Config.h"
#include "core/tables/CatalogueTables.h"
#include "core/tables/TableValidator.h"
#include "engine/base/BigInteger.h"
#include "engine/base/Log.h"
#include "game/GameSystems.h"
#include "player/CafeteriaData.h"
#include "player/HouseData.h"
#include "player/LibraryData.h"
#include "player/StageData.h"
#include "player/StoreData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/GameNotificationSystem.h"

using engine::BigInteger;
using namespace Kestrune;
using Cat = GameNotificationSystem::NotificationCategory;

namespace {

// Uses the source root given by the build in KR_SOURCE_DIR when it is defined; otherwise goes up
// two levels from this source file, so bench/BadgeRulesBench.cpp leads to the data folder beside
// bench.
std::filesystem::path DataDir() {
#ifdef KR_SOURCE_DIR
  return std::filesystem::path(KR_SOURCE_DIR) / "data";
#else
  return std::filesystem::path(__FILE__).parent_path().parent_path() / "data";
#endif
}

// Every object of the stage's rows owned and half-way to its last level.
template <class Row, class HolderOf>
void BuyHalfWay(const std::vector<const Row*>& rows, HolderOf holderOf) {
  // Works row by row: holderOf turns the row into the player's record of its facility, and a row
  // whose facility has no record is skipped. A facility with several rows is simply opened again
  // for each of them.
  for (const Row* row : rows) {
    auto holder = holderOf(*row);
    if (!holder) continue;
    holder->isOpen.SetValue(true);
    // Objects are matched by Index, not by position. The halving is integer division with a floor
    // of 1: a max_level of 25 gives 12, and a max_level of 1 gives 1 rather than 0, which the
    // plain loop would count as not owned.
    for (auto& object : holder->objDatas)
      if (object && object->Index == row->index()) object->Level.SetValue(std::max(1, row->max_level() / 2));
  }
}

// The shipped tables, a stage-3 player with every object owned, the stage's object curves, and the hub built
// over them as the game builds it.
struct Stage3 {
  // The order of these members matters: managers and economy are constructed from tables and user,
  // so those two must be declared first, which also makes them outlive their users on destruction.
  Tables tables;
  UserDataSystem user;
  ManagerSystem managers{tables, user};
  StageSupportManager economy{tables, [this] { return user.mainData->StageData; }, [] { return 3; }};
  GameNotificationSystem hub;
  // The rows of the four categories, as (facility, object, max level) per category.
  struct Row {
    int facility;
    int object;
    int maxLevel;
  };
  // The one list both sides work from: the hub gets its objects from it through stageObjects, and
  // the plain loop walks it directly, so both cover the same rows.
  std::vector<std::pair<Cat, std::vector<Row>>> rows;

  Stage3() {
    engine::Log::SetConsoleEnabled(false);
    ValidateDataFolder(DataDir(), tables);
    Tables::s_Instance = &tables;
    // The global systems receive plain pointers to members of this object, and lambdas here
    // capture this, so a Stage3 must stay at one address for as long as they are in use.
    GameSystems& systems = GameSystems::Current();
    systems.UserData = &user;
    systems.ManagerSystem = &managers;
    systems.GameNotification = &hub;
    systems.CurGameType = GameType::Main;
    StageData& stage = *user.mainData->StageData;
    // Must come before the BuyHalfWay calls, which only change facility and object records that
    // already exist and pass over missing ones without a word.
    stage.InitStageData(3, tables);
    stage.StageIdx = 3;
    user.mainData->CurStageIdx = 3;
    economy.InitStageTableData(3);
    BuyHalfWay(House_UpgradeExtension::GetCurStageDataList(tables.GetTable<House_Upgrade>()),
               [&stage](const House_UpgradeData& r) { return stage.GetHouseData(r.house_index()); });
    BuyHalfWay(Cafeteria_UpgradeExtension::GetCurStageDataList(tables.GetTable<Cafeteria_Upgrade>()),
               [&stage](const Cafeteria_UpgradeData& r) { return stage.GetCafeteriaData(r.cafeteria_index()); });
    BuyHalfWay(Library_UpgradeExtension::GetCurStageDataList(tables.GetTable<Library_Upgrade>()),
               [&stage](const Library_UpgradeData& r) { return stage.GetLibraryData(r.library_index()); });
    BuyHalfWay(Store_UpgradeExtension::GetCurStageDataList(tables.GetTable<Store_Upgrade>()),
               [&stage](const Store_UpgradeData& r) { return stage.GetStoreData(r.store_index()); });
    // Rich enough for some objects and not for others.
    user.SetReward(Config::TypeCurrency, Config::IdMoney, BigInteger(1000000000), false);
    stage.FamePoint.SetValue(2500);

    // Flattens each table row to three ints, so the timed loop need not go back to the table rows.
    // facilityOf is passed in because every row type has its own accessor for the facility index.
    auto collect = [this](Cat c, const auto& list, auto facilityOf) {
      std::vector<Row> out;
      for (const auto* r : list) out.push_back({facilityOf(*r), r->index(), r->max_level()});
      rows.emplace_back(c, std::move(out));
    };
    collect(Cat::EnableHouseObjectPurchase, House_UpgradeExtension::GetCurStageDataList(tables.GetTable<House_Upgrade>()),
            [](const House_UpgradeData& r) { return r.house_index(); });
    collect(Cat::EnableCafeteriaObjectPurchase,
            Cafeteria_UpgradeExtension::GetCurStageDataList(tables.GetTable<Cafeteria_Upgrade>()),
            [](const Cafeteria_UpgradeData& r) { return r.cafeteria_index(); });
    collect(Cat::EnableLibraryObjectPurchase,
            Library_UpgradeExtension::GetCurStageDataList(tables.GetTable<Library_Upgrade>()),
            [](const Library_UpgradeData& r) { return r.library_index(); });
    collect(Cat::EnableStoreObjectPurchase, Store_UpgradeExtension::GetCurStageDataList(tables.GetTable<Store_Upgrade>()),
            [](const Store_UpgradeData& r) { return r.store_index(); });

    GameNotificationSystem::Sources sources;
    sources.tables = &tables;
    sources.userData = &user;
    sources.managers = &managers;
    sources.gameType = GameType::Main;
    // Answers with the (facility, object) pairs of one category, or an empty list for a category
    // not collected above. It reads rows when called, so rows has to be filled before the hub is
    // created with it.
    sources.stageObjects = [this](Cat c) {
      std::vector<std::pair<int, int>> out;
      for (const auto& [category, list] : rows)
        if (category == c)
          for (const Row& r : list) out.emplace_back(r.facility, r.object);
      return out;
    };
    hub.Create(sources);
  }
};

// Built at the first call and then shared by both benchmarks. They call it ahead of their timed
// loops, so the loading of the tables is not measured.
Stage3& Shared() {
  static Stage3 s;
  return s;
}

size_t RowCount() {
  size_t n = 0;
  for (const auto& [category, list] : Shared().rows) n += list.size();
  return n;
}

void BM_ObjectBadges(benchmark::State& state) {
  Stage3& s = Shared();
  // One iteration refreshes all four categories, to match one full pass over the rows in the plain
  // loop.
  for (auto _ : state) {
    for (Cat c : {Cat::EnableHouseObjectPurchase, Cat::EnableCafeteriaObjectPurchase, Cat::EnableLibraryObjectPurchase,
                  Cat::EnableStoreObjectPurchase})
      s.hub.UpdateNotification(c, -1);
    benchmark::ClobberMemory();
  }
  state.counters["rows"] = static_cast<double>(RowCount());
  int lit = 0;
  // Counted after the timing: how many rows have their badge on. A row the hub has no entry for
  // adds nothing.
  for (const auto& [category, list] : s.rows)
    for (const auto& row : list)
      if (auto entry = s.hub.GetData(category, row.facility, row.object)) lit += entry->on.Value();
  state.counters["lit"] = lit;
}
BENCHMARK(BM_ObjectBadges);

// The same answers with nothing around them: each row's object found in its facility, its price and hurdle read
// from the curves and compared with the money and fame, the result stored.
void BM_PlainPriceLoop(benchmark::State& state) {
  Stage3& s = Shared();
  StageData& stage = *s.user.mainData->StageData;
  // The tables are looked up once out here, so the timed loop pays only for reading prices and
  // hurdles.
  const auto* house = s.tables.GetTable<House_Upgrade>();
  const auto* cafeteria = s.tables.GetTable<Cafeteria_Upgrade>();
  const auto* library = s.tables.GetTable<Library_Upgrade>();
  const auto* store = s.tables.GetTable<Store_Upgrade>();
  // One byte per row; std::vector<bool> would pack bits and has no data() to hand to
  // DoNotOptimize.
  std::vector<char> out(RowCount());
  // Decides one row from the first object with a matching Index. The level must lie from 1 to
  // maxLevel - 1: with maxLevel 20 the object stands at 10, so price(10) and hurdle(10) are
  // compared, while with maxLevel 1 it already stands at its last level and the answer is false.
  // Price and hurdle are passed as callables so that nothing is read from the curves for a row
  // that fails earlier.
  auto test = [&](const auto& holder, int object, int maxLevel, auto price, auto hurdle) {
    if (!holder) return false;
    for (const auto& o : holder->objDatas) {
      if (!o || o->Index != object) continue;
      const int level = o->Level.Value();
      if (level < 1 || level >= maxLevel) return false;
      const BigInteger& cost = price(level);
      // A negative price gives false; without the first test any balance of zero or more would
      // cover it. The hurdle is read only when the money suffices.
      return cost >= BigInteger(0) && s.user.GetCurrency(Config::IdMoney) >= cost &&
             stage.FamePoint.Value() >= hurdle(level);
    }
    return false;
  };
  for (auto _ : state) {
    size_t i = 0;
    for (const auto& [category, list] : s.rows) {
      for (const auto& r : list) {
        bool on = false;
        switch (category) {
          case Cat::EnableHouseObjectPurchase:
            // The price lambda spells out its reference return type because a deduced one would
            // return by value and add a BigInteger copy to every price read.
            on = test(stage.GetHouseData(r.facility), r.object, r.maxLevel,
                      [&](int l) -> const BigInteger& { return House_UpgradeExtension::GetObjPriceLevel(house, r.facility, r.object, l); },
                      [&](int l) { return House_UpgradeExtension::GetObjHurdleFameLevel(house, r.facility, r.object, l); });
            break;
          case Cat::EnableCafeteriaObjectPurchase:
            on = test(stage.GetCafeteriaData(r.facility), r.object, r.maxLevel,
                      [&](int l) -> const BigInteger& { return Cafeteria_UpgradeExtension::GetObjPriceLevel(cafeteria, r.facility, r.object, l); },
                      [&](int l) { return Cafeteria_UpgradeExtension::GetObjHurdleFameLevel(cafeteria, r.facility, r.object, l); });
            break;
          case Cat::EnableLibraryObjectPurchase:
            on = test(stage.GetLibraryData(r.facility), r.object, r.maxLevel,
                      [&](int l) -> const BigInteger& { return Library_UpgradeExtension::GetObjPriceLevel(library, r.facility, r.object, l); },
                      [&](int l) { return Library_UpgradeExtension::GetObjHurdleFameLevel(library, r.facility, r.object, l); });
            break;
          // Only the four collected categories occur in rows, so what reaches the default is the
          // store. A fifth category added to rows would need its own case, or it would be tested
          // against the store's data.
          default:
            on = test(stage.GetStoreData(r.facility), r.object, r.maxLevel,
                      [&](int l) -> const BigInteger& { return Store_UpgradeExtension::GetObjPriceLevel(store, r.facility, r.object, l); },
                      [&](int l) { return Store_UpgradeExtension::GetObjHurdleFameLevel(store, r.facility, r.object, l); });
            break;
        }
        // The index runs on across the categories, which is why out is sized by RowCount(), and
        // restarts at 0 with each iteration.
        out[i++] = on;
      }
    }
    // Exposes the buffer's address, and the clobber after it makes the stored results count as
    // read, so the compiler cannot drop the loop's work.
    benchmark::DoNotOptimize(out.data());
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_PlainPriceLoop);

}  // namespace

// The pair is matched by text, so renaming either benchmark function means changing its string
// here too.
int main(int argc, char** argv) { return benchratio::Main(argc, argv, {{"BM_ObjectBadges", "BM_PlainPriceLoop"}}); }
