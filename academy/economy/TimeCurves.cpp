/*
 * Computes, for five time tables, the price, running time and fame of each level of a stage's
 * facilities, and answers lookups on them. One set of templates does the work: the init functions
 * collect the stage's facility numbers and hand them to `Build`, which empties the store of that
 * table type and refills it. `Price`, `Time` and `Fame` then read that store, so they answer with
 * their sentinels until the init of the same table has run. `MaxLevel` goes to the table instead.
 * An init for another stage replaces the curves of the one before.
 */
#include "academy/economy/TimeCurves.h"

#include <string>
#include <unordered_map>

#include "academy/economy/LevelCurve.h"
#include "academy/economy/StageFacilities.h"
#include "core/tables/FacilityTables.h"

namespace Kestrune {

namespace {

using curve::LevelMap;
using curve::LevelRun;

// `price` and `time` begin at level 1 and have one entry per level; `fame` has entries just for
// the levels the row lists.
struct TimeCurve {
  LevelRun<engine::BigInteger> price;
  LevelRun<float> time;
  LevelMap fame;
};
using TimeCurves = std::unordered_map<int, TimeCurve>;

// One store of curves per time table.
template <class T>
TimeCurves& CurvesOf() {
  // A static inside a template exists once per `T`, so clearing the curves of one table leaves
  // those of the others alone.
  static TimeCurves curves;
  return curves;
}

// Finds the row by address, not by content, because the error report wants its position in the
// table. -1 if the pointer is not in the list.
template <class T>
int RowOf(const T& table, const typename T::Row* row) {
  const auto& rows = table.DataList();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].get() == row) return static_cast<int>(i);
  return -1;
}

// Prices grow by a percentage up to and including the highest level; the running time, a float, falls by
// `upgrade_time` per level and is divided by 100.
template <class T>
std::vector<TableError> Build(const T* table, const std::vector<int>& facilities, curve::Report& report,
                              const char* facilityColumn) {
  TimeCurves& curves = CurvesOf<T>();
  // Ends the life of the prices handed out by reference so far; see `Price`.
  curves.clear();
  for (int facility : facilities) {
    // A facility listed twice is built once; without this its prices and times would be reset and
    // its fame paired again.
    if (curves.count(facility)) continue;
    const typename T::Row* r = table ? table->GetData(facility) : nullptr;
    // A null table lands here too, with one error per listed facility. The facility stays out of
    // the store, so its lookups give the sentinels.
    if (!r) {
      report.Add(-1, facilityColumn, "facility " + std::to_string(facility) + " has no row");
      continue;
    }
    TimeCurve& c = curves[facility];
    c.price.Reset(1);
    // Each price comes from the one before, multiplied first and divided after. Base 1000 with 150
    // percent gives 1000, 1500, 2250. The fraction is lost at each level and not carried on: base
    // 5 gives 5, 7, 10.
    c.price.Push(engine::BigInteger(r->base_upgrade_gold()));
    for (int level = 2; level <= r->max_level(); ++level)
      c.price.Push(c.price.Last() * r->upgrade_gold_multiple() / 100);
    // `x` stays in the table's unit and only the pushed copy is divided. Base 500 with 20 per
    // level gives 5.0, 4.8, 4.6.
    float x = static_cast<float>(r->base_time());
    c.time.Reset(1);
    c.time.Push(x / 100);
    for (int level = 2; level <= r->max_level(); ++level) {
      x = x - static_cast<float>(r->upgrade_time());
      c.time.Push(x / 100);
    }
    // `*table` can be dereferenced here, since a row was found in it.
    curve::PairLevels(r->get_point_level(), r->get_point_value(), c.fame, report, RowOf(*table, r), "get_point_value",
                      "get_point_level");
  }
  return report.Take();
}

// The reference points into the store or to the shared minus one. Copy the value if it has to
// outlast the next `Build` of this table.
template <class T>
const engine::BigInteger& Price(int facility, int level) {
  const TimeCurves& curves = CurvesOf<T>();
  auto it = curves.find(facility);
  if (it == curves.end()) return curve::MinusOne();
  const engine::BigInteger* v = it->second.price.Find(level);
  return v ? *v : curve::MinusOne();
}

template <class T>
float Time(int facility, int level) {
  const TimeCurves& curves = CurvesOf<T>();
  auto it = curves.find(facility);
  if (it == curves.end()) return -1.0f;
  const float* v = it->second.time.Find(level);
  return v ? *v : -1.0f;
}

// A level without fame is worth 0 and not -1, so the result can be added up unchecked.
template <class T>
int Fame(int facility, int level) {
  const TimeCurves& curves = CurvesOf<T>();
  auto it = curves.find(facility);
  if (it == curves.end()) return 0;
  auto fame = it->second.fame.find(level);
  return fame == it->second.fame.end() ? 0 : fame->second;
}

// Needs no earlier `Build` and also knows facilities of other stages, as it asks the table itself.
template <class T>
int MaxLevel(const T* table, int facility) {
  const typename T::Row* r = table ? table->GetData(facility) : nullptr;
  return r ? r->max_level() : -1;
}

}  // namespace

// Defines the four getters in the namespace where it is expanded. The first three ignore their
// table pointer: the macro argument picks the store, so a null pointer still finds cached levels.
#define KR_TIME_CURVE_GETTERS(Table)                                                                         \
  const engine::BigInteger& GetPriceLevel(const Table*, int facilityIdx, int level) {                      \
    return Price<Table>(facilityIdx, level);                                                                \
  }                                                                                                         \
  float GetTimeLevel(const Table*, int facilityIdx, int level) { return Time<Table>(facilityIdx, level); }  \
  int GetFamePointLevel(const Table*, int facilityIdx, int level) { return Fame<Table>(facilityIdx, level); } \
  int GetMaxLevel(const Table* table, int facilityIdx) { return MaxLevel(table, facilityIdx); }

namespace Cafeteria_TimeExtension {
std::vector<TableError> InitStageCafeteriaTime(const Cafeteria_Time* table, int stage, const Cafeteria_Info* infos) {
  curve::Report report(Cafeteria_Time::kName);
  return Build(table, curve::CafeteriasOf(infos, stage), report, "cafeteria_index");
}
KR_TIME_CURVE_GETTERS(Cafeteria_Time)
}  // namespace Cafeteria_TimeExtension

namespace House_TimeExtension {
std::vector<TableError> InitStageHouseTime(const House_Time* table, int stage, const House_Supervisor* supervisors) {
  curve::Report report(House_Time::kName);
  // `HousesOf` writes its own findings to the same report, so it has to run before `Build` takes
  // the errors out.
  const std::vector<int> houses = curve::HousesOf(supervisors, stage, report);
  return Build(table, houses, report, "house_index");
}
KR_TIME_CURVE_GETTERS(House_Time)
}  // namespace House_TimeExtension

namespace Library_TimeExtension {
std::vector<TableError> InitStageLibraryTime(const Library_Time* table, int stage, const Library_Info* infos) {
  curve::Report report(Library_Time::kName);
  return Build(table, curve::LibrariesOf(infos, stage), report, "library_index");
}
KR_TIME_CURVE_GETTERS(Library_Time)
}  // namespace Library_TimeExtension

namespace Store_Pay_TimeExtension {
std::vector<TableError> InitStage(const Store_Pay_Time* table, int stage, const Store_Info* infos) {
  curve::Report report(Store_Pay_Time::kName);
  return Build(table, curve::StoresOf(infos, stage), report, "store_index");
}
KR_TIME_CURVE_GETTERS(Store_Pay_Time)
}  // namespace Store_Pay_TimeExtension

namespace Store_View_TimeExtension {
std::vector<TableError> InitStage(const Store_View_Time* table, int stage, const Store_Info* infos) {
  curve::Report report(Store_View_Time::kName);
  return Build(table, curve::StoresOf(infos, stage), report, "store_index");
}
KR_TIME_CURVE_GETTERS(Store_View_Time)
}  // namespace Store_View_TimeExtension

#undef KR_TIME_CURVE_GETTERS

}  // namespace Kestrune
