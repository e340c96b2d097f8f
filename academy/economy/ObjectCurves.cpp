/*
 * Works out, once per stage, what each object of the four room types costs, earns and needs at
 * each level, and how many seats the cafeteria tables add. An Init function must run first for its
 * table: it drops the previous stage's curves, picks the stage's facilities and builds theirs from
 * the table rows. The getters then only look up the result, keyed by facility and object, and fall
 * back to a fixed value when nothing is found. Bad table data does not stop a build; it goes into
 * the returned error list and the affected curve stays short.
 */
#include "academy/economy/ObjectCurves.h"

#include <string>
#include <unordered_map>

#include "academy/economy/LevelCurve.h"
#include "academy/economy/StageFacilities.h"
#include "core/tables/FacilityTables.h"
#include "game/ProjectUtility.h"

namespace Kestrune {

namespace {

using curve::LevelRun;

// The level is the one the object has now, so price and hurdle tell what the next step takes,
// while reward tells what the present level earns.
struct ObjectCurve {
  LevelRun<engine::BigInteger> price;   // from level 0, the purchase price
  LevelRun<engine::BigInteger> reward;  // from level 1
  LevelRun<int> hurdle;                 // from level 0, the fame to buy
  int buyFame = 0;                      // fame granted at level 0
};
using ObjectCurves = std::unordered_map<int64_t, ObjectCurve>;

// The curves and the row list of one table. The rows are borrowed, so the table must outlive them
// or be built again after a reload.
template <class T>
struct ObjectStore {
  ObjectCurves curves;
  std::vector<const typename T::Row*> curStageList;
};
// Each table type gets a static store of its own, so building one room type leaves the curves of
// the other three alone.
template <class T>
ObjectStore<T>& StoreOf() {
  static ObjectStore<T> store;
  return store;
}

// One name for the four differently named facility columns, which lets Build group the rows of any
// of these tables.
int FacilityOf(const Cafeteria_UpgradeData& r) { return r.cafeteria_index(); }
int FacilityOf(const House_UpgradeData& r) { return r.house_index(); }
int FacilityOf(const Library_UpgradeData& r) { return r.library_index(); }
int FacilityOf(const Store_UpgradeData& r) { return r.store_index(); }

// For each facility, its object rows in row order. `percent`: the multiple is a percentage (the dormitory's)
// rather than a whole factor.
template <class T>
std::vector<TableError> Build(const T* table, const std::vector<int>& facilities, bool percent,
                              curve::Report& report) {
  ObjectStore<T>& store = StoreOf<T>();
  // Cleared even when there is no table, so that the getters cannot answer with the stage before.
  store.curves.clear();
  store.curStageList.clear();
  if (!table) return report.Take();
  const auto& rows = table->DataList();
  std::unordered_map<int, std::vector<int>> rowsOf;
  // Grouping by row number keeps the table's order within a facility and gives the error reports
  // the row to point at.
  for (size_t i = 0; i < rows.size(); ++i) rowsOf[FacilityOf(*rows[i])].push_back(static_cast<int>(i));

  for (int facility : facilities) {
    auto found = rowsOf.find(facility);
    if (found == rowsOf.end()) continue;
    for (int row : found->second) {
      const typename T::Row& r = *rows[static_cast<size_t>(row)];
      const int64_t key = curve::KeyOf(facility, r.index());
      // The first row of an object wins. Going on with a repeated one would reset its curves and
      // list the object twice.
      if (store.curves.count(key)) {
        report.Add(row, "index",
                   "object " + std::to_string(r.index()) + " repeats an earlier object of facility " +
                       std::to_string(facility));
        continue;
      }
      store.curStageList.push_back(&r);
      ObjectCurve& c = store.curves[key];
      c.buyFame = r.unlock_get_point();
      c.hurdle.Reset(0);
      // Level 0 takes the purchase hurdle and hurdle_point follows from level 1, so its entry 0 is
      // the hurdle for leaving level 1.
      c.hurdle.Push(r.unlock_point_hurdle());
      for (int h : r.hurdle_point()) c.hurdle.Push(h);

      c.price.Reset(0);
      c.price.Push(engine::BigInteger(r.unlock_gold()));
      c.reward.Reset(1);
      const float m = static_cast<float>(r.upgrade_gold_multiple());
      const bool factorFits = curve::MultiplyFactorFits(m);
      // With fewer than two levels the factor is never applied, so an oversized one does no harm
      // and is not reported.
      if (!factorFits && r.max_level() >= 2) report.Add(row, "upgrade_gold_multiple", "times 1000 is beyond 32 bits");
      // A short income list shortens only the reward curve, whose missing levels then read 0; the
      // prices still run to max_level.
      if (static_cast<int64_t>(r.income_gold().size()) < r.max_level())
        report.Add(row, "income_gold",
                   "has " + std::to_string(r.income_gold().size()) + " entries for " + std::to_string(r.max_level()) +
                       " levels");
      // Level 1 costs the base price and each later level the one before it times the multiple.
      // Base 1000 with a whole factor of 2 gives 1000, 2000, 4000; as a percentage, 150 gives
      // 1000, 1500, 2250.
      engine::BigInteger price(r.base_upgrade_gold());
      for (int level = 1; level <= r.max_level(); ++level) {
        // Without a usable factor only the first level has a price.
        if (level == 1 || factorFits) c.price.Push(price);
        if (static_cast<size_t>(level) <= r.income_gold().size())
          c.reward.Push(engine::BigInteger(r.income_gold()[static_cast<size_t>(level) - 1]));
        // Nothing is computed past max_level, as that price would not be stored.
        if (factorFits && level < r.max_level()) {
          price = ProjectUtility::Multiply(price, m);
          if (percent) price /= 100;
        }
      }
    }
  }
  return report.Take();
}

template <class T>
const ObjectCurve* Find(int facility, int obj) {
  const ObjectCurves& curves = StoreOf<T>().curves;
  auto it = curves.find(curve::KeyOf(facility, obj));
  return it == curves.end() ? nullptr : &it->second;
}

// The reference points into the store and is good only until the next build of this table; copy
// the value to keep it longer. -1 tells an unknown price from one of 0.
template <class T>
const engine::BigInteger& Price(int facility, int obj, int level) {
  const ObjectCurve* c = Find<T>(facility, obj);
  const engine::BigInteger* v = c ? c->price.Find(level) : nullptr;
  return v ? *v : curve::MinusOne();
}

template <class T>
const engine::BigInteger& Reward(int facility, int obj, int level) {
  const ObjectCurve* c = Find<T>(facility, obj);
  const engine::BigInteger* v = c ? c->reward.Find(level) : nullptr;
  return v ? *v : curve::Zero();
}

template <class T>
int Hurdle(int facility, int obj, int level) {
  const ObjectCurve* c = Find<T>(facility, obj);
  const int* v = c ? c->hurdle.Find(level) : nullptr;
  return v ? *v : 0;
}

// Buying is the one step that grants fame, so each level other than 0 gives 0 even for a known
// object.
template <class T>
int Fame(int facility, int obj, int level) {
  const ObjectCurve* c = Find<T>(facility, obj);
  return c && level == 0 ? c->buyFame : 0;
}

}  // namespace

// The table argument only picks the overload; its content is not read. The answers come from the
// last build for that table type, whichever table or null pointer is passed.
#define KR_OBJECT_CURVE_GETTERS(Table)                                                                  \
  const engine::BigInteger& GetObjPriceLevel(const Table*, int facilityIdx, int objIdx, int level) {    \
    return Price<Table>(facilityIdx, objIdx, level);                                                     \
  }                                                                                                      \
  const engine::BigInteger& GetObjRewardLevel(const Table*, int facilityIdx, int objIdx, int level) {   \
    return Reward<Table>(facilityIdx, objIdx, level);                                                    \
  }                                                                                                      \
  int GetObjHurdleFameLevel(const Table*, int facilityIdx, int objIdx, int level) {                      \
    return Hurdle<Table>(facilityIdx, objIdx, level);                                                    \
  }                                                                                                      \
  int GetObjFameLevel(const Table*, int facilityIdx, int objIdx, int level) {                            \
    return Fame<Table>(facilityIdx, objIdx, level);                                                      \
  }                                                                                                      \
  const std::vector<const Table##Data*>& GetCurStageDataList(const Table*) { return StoreOf<Table>().curStageList; }

namespace Cafeteria_UpgradeExtension {
std::vector<TableError> InitStageCafeteriaUpgrade(const Cafeteria_Upgrade* table, int stage,
                                                  const Cafeteria_Info* infos) {
  curve::Report report(Cafeteria_Upgrade::kName);
  return Build(table, curve::CafeteriasOf(infos, stage), false, report);
}
KR_OBJECT_CURVE_GETTERS(Cafeteria_Upgrade)
}  // namespace Cafeteria_UpgradeExtension

namespace House_UpgradeExtension {
std::vector<TableError> InitStageHouseUpgrade(const House_Upgrade* table, int stage,
                                              const House_Supervisor* supervisors) {
  curve::Report report(House_Upgrade::kName);
  // HousesOf writes into the same report that Build adds to and hands back, so errors in the
  // supervisor rows reach the caller too.
  const std::vector<int> houses = curve::HousesOf(supervisors, stage, report);
  return Build(table, houses, true, report);
}
KR_OBJECT_CURVE_GETTERS(House_Upgrade)
}  // namespace House_UpgradeExtension

namespace Library_UpgradeExtension {
std::vector<TableError> InitStageLibraryUpgrade(const Library_Upgrade* table, int stage, const Library_Info* infos) {
  curve::Report report(Library_Upgrade::kName);
  return Build(table, curve::LibrariesOf(infos, stage), false, report);
}
KR_OBJECT_CURVE_GETTERS(Library_Upgrade)
}  // namespace Library_UpgradeExtension

namespace Store_UpgradeExtension {
std::vector<TableError> InitStage(const Store_Upgrade* table, int stage, const Store_Info* infos) {
  curve::Report report(Store_Upgrade::kName);
  return Build(table, curve::StoresOf(infos, stage), false, report);
}
KR_OBJECT_CURVE_GETTERS(Store_Upgrade)
}  // namespace Store_UpgradeExtension

#undef KR_OBJECT_CURVE_GETTERS

namespace {
// Keyed by cafeteria index and shared by the build and both getters below.
std::unordered_map<int, curve::LevelRun<int>>& SeatCurves() {
  static std::unordered_map<int, curve::LevelRun<int>> curves;
  return curves;
}
}  // namespace

namespace Cafeteria_TableExtension {

std::vector<TableError> InitStageCafeteriaTable(const Cafeteria_Table* table, int stage, const Cafeteria_Info* infos) {
  auto& curves = SeatCurves();
  curves.clear();
  curve::Report report(Cafeteria_Table::kName);
  std::unordered_map<int, std::vector<int>> rowsOf;
  if (table) {
    const auto& rows = table->DataList();
    for (size_t i = 0; i < rows.size(); ++i) rowsOf[rows[i]->cafeteria_index()].push_back(static_cast<int>(i));
  }
  for (int cafeteria : curve::CafeteriasOf(infos, stage)) {
    // A cafeteria listed twice is built once; a second pass would only start the same curve over.
    if (curves.count(cafeteria)) continue;
    curve::LevelRun<int>& seats = curves[cafeteria];
    seats.Reset(1);
    // Pushed before any row is read, so a cafeteria without rows, or a missing table, still has
    // level 1 with 0 extra seats. Rows of 2, 3 and 4 seats give 0, 2, 5, 9 for levels 1 to 4.
    seats.Push(0);
    for (int row : rowsOf[cafeteria]) {
      int32_t sum = 0;
      if (!curve::AddInt32(seats.Last(), table->DataList()[static_cast<size_t>(row)]->seat_can_student(), sum)) {
        report.Add(row, "seat_can_student", "the seats of cafeteria " + std::to_string(cafeteria) +
                                                " add up beyond 32 bits");
        // Later sums build on this one, so the curve ends here and GetMaxLevel counts only the
        // levels stored so far.
        break;
      }
      seats.Push(sum);
    }
  }
  return report.Take();
}

int GetAdditionalSeatLevel(const Cafeteria_Table*, int cafeteriaIdx, int level) {
  auto& curves = SeatCurves();
  auto it = curves.find(cafeteriaIdx);
  if (it == curves.end()) return -1;
  const int* v = it->second.Find(level);
  return v ? *v : 0;
}

int GetMaxLevel(const Cafeteria_Table*, int cafeteriaIdx) {
  auto& curves = SeatCurves();
  auto it = curves.find(cafeteriaIdx);
  return it == curves.end() ? -1 : it->second.Count();
}

}  // namespace Cafeteria_TableExtension

}  // namespace Kestrune
