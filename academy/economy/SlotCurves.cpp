/*
 * Builds and serves the per-level prices, times and fame hurdles of admission slots, sorting hat
 * slots and house supervisors. Each InitStage function clears its own static map and refills it
 * from the rows of one stage, collecting row problems in a report. The getters then look up key
 * and level in that map and ignore their table argument, so they answer for the stage built last.
 * The maps are shared by the whole process and carry no lock.
 */
#include "academy/economy/SlotCurves.h"

#include <string>
#include <unordered_map>
#include <unordered_set>

#include "academy/economy/LevelCurve.h"
#include "core/tables/ClassTables.h"
#include "core/tables/FacilityTables.h"
#include "game/ProjectUtility.h"

namespace Kestrune {

namespace {

using curve::LevelMap;
using curve::LevelRun;

// One slot's or supervisor's curve. Price and time are runs of consecutive levels starting at 1,
// while the hurdle map holds just the levels that have one.
struct SlotCurve {
  LevelRun<engine::BigInteger> price;
  LevelRun<float> time;
  LevelMap hurdle;
};
using SlotCurves = std::unordered_map<int, SlotCurve>;

// Returns a reference into the map or to the shared sentinel, so a caller that needs the price
// past the next build must copy it.
const engine::BigInteger& PriceOf(const SlotCurves& curves, int key, int level) {
  auto it = curves.find(key);
  if (it == curves.end()) return curve::MinusOne();
  const engine::BigInteger* v = it->second.price.Find(level);
  return v ? *v : curve::MinusOne();
}

float TimeOf(const SlotCurves& curves, int key, int level) {
  auto it = curves.find(key);
  if (it == curves.end()) return -1.0f;
  const float* v = it->second.time.Find(level);
  return v ? *v : -1.0f;
}

// Tells two cases apart: an unknown key gives -1, while a known key whose level has no entry gives
// 0, meaning no fame is needed.
int HurdleOf(const SlotCurves& curves, int key, int level) {
  auto it = curves.find(key);
  if (it == curves.end()) return -1;
  auto h = it->second.hurdle.find(level);
  return h == it->second.hurdle.end() ? 0 : h->second;
}

// The admission office and the sorting hat share one curve: prices grow by a percentage (or the one listed for
// a level), the highest level is marked -1, and times fall by a whole number of hundredths per level.
template <class T>
std::vector<TableError> BuildSlots(const T* table, int stage, SlotCurves& curves) {
  curves.clear();
  curve::Report report(T::kName);
  if (!table) return report.Take();
  const auto& rows = table->DataList();
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = *rows[i];
    if (r.stage() != stage) continue;
    const int row = static_cast<int>(i);
    // Rows count their slots from 1 and the getters from 0, so row index 1 becomes key 0.
    const int slot = r.index() - 1;
    const int maxLevel = r.max_level();
    // Tested before curves[slot] creates an entry: the first row of a slot keeps it and a later
    // one is reported and skipped.
    if (curves.count(slot)) {
      report.Add(row, "index", "slot " + std::to_string(r.index()) + " repeats an earlier row of the stage");
      continue;
    }
    // A highest level of 1 is reported but still built, as a slot with one time and no price; 0 or
    // less is skipped below.
    if (maxLevel < 2) report.Add(row, "max_level", "is " + std::to_string(maxLevel) + ", below 2");
    // Without a single level there is nothing to work with.
    if (maxLevel < 1) continue;
    SlotCurve& c = curves[slot];

    if (r.multiple_hurdle_level_value().size() < r.multiple_hurdle_level().size())
      report.Add(row, "multiple_hurdle_level_value",
                 "has " + std::to_string(r.multiple_hurdle_level_value().size()) + " entries for the " +
                     std::to_string(r.multiple_hurdle_level().size()) + " levels of multiple_hurdle_level");
    c.price.Reset(1);
    if (maxLevel == 1) {
      c.price.Push(curve::MinusOne());
    } else {
      // A base price of 1000, a multiple of 150 and a highest level of 4 give 1000, then 1000 *
      // 150 / 100 = 1500, then 2250, and -1 for level 4.
      c.price.Push(engine::BigInteger(r.base_upgrade_gold()));
      bool complete = true;
      for (int level = 2; level <= maxLevel - 1; ++level) {
        int m = 0;
        // A level listed without its multiple has no price, and neither has any level after it.
        if (!curve::MultipleAt(r.multiple_hurdle_level(), r.multiple_hurdle_level_value(), level,
                               r.upgrade_gold_multiple(), m)) {
          complete = false;
          break;
        }
        // Multiplies before dividing, so the percentage is not lost to integer division. Each
        // level starts from the already rounded price of the one before.
        c.price.Push(c.price.Last() * m / 100);
      }
      // The end marker goes in just after a full run. After a break it would land on the level
      // that lacks its multiple; there the lookup finds nothing and answers -1 anyway.
      if (complete) c.price.Push(curve::MinusOne());
    }

    c.time.Reset(1);
    for (int level = 1; level <= maxLevel; ++level) {
      int32_t hundredths = 0;
      // Computed from the base in whole hundredths, so no rounding error builds up over the
      // levels. A base of 500 and a step of 20 give 500 - 2 * 20 = 460 at level 3, which is 4.6
      // seconds.
      if (!curve::AddInt32(r.base_time(), -static_cast<int64_t>(level - 1) * r.upgrade_time(), hundredths)) {
        report.Add(row, "upgrade_time", "the time of level " + std::to_string(level) + " is beyond 32 bits");
        // The levels before the overflow keep their times; this one and those after it read -1.
        break;
      }
      c.time.Push(static_cast<float>(hundredths) / 100);
    }
    curve::PairLevels(r.level_hurdle(), r.hurdle_point(), c.hurdle, report, row, "hurdle_point", "level_hurdle");
  }
  return report.Take();
}

// A function-local static is created on first use, so the map exists however early a build or
// getter is called.
SlotCurves& AdmissionCurves() {
  static SlotCurves curves;
  return curves;
}
SlotCurves& SortingHatCurves() {
  static SlotCurves curves;
  return curves;
}
SlotCurves& SupervisorCurves() {
  static SlotCurves curves;
  return curves;
}

}  // namespace

namespace Admissions_OfficeExtension {
std::vector<TableError> InitStageAdmission(const Admissions_Office* table, int stage) {
  return BuildSlots(table, stage, AdmissionCurves());
}
const engine::BigInteger& GetLevelUpPrice(const Admissions_Office*, int slot, int level) {
  return PriceOf(AdmissionCurves(), slot, level);
}
float GetLevelTime(const Admissions_Office*, int slot, int level) { return TimeOf(AdmissionCurves(), slot, level); }
int GetLevelHurdle(const Admissions_Office*, int slot, int level) { return HurdleOf(AdmissionCurves(), slot, level); }
}  // namespace Admissions_OfficeExtension

namespace Sorting_HatExtension {
std::vector<TableError> InitStageSortingHat(const Sorting_Hat* table, int stage) {
  return BuildSlots(table, stage, SortingHatCurves());
}
const engine::BigInteger& GetLevelUpPrice(const Sorting_Hat*, int slot, int level) {
  return PriceOf(SortingHatCurves(), slot, level);
}
float GetLevelTime(const Sorting_Hat*, int slot, int level) { return TimeOf(SortingHatCurves(), slot, level); }
int GetLevelHurdle(const Sorting_Hat*, int slot, int level) { return HurdleOf(SortingHatCurves(), slot, level); }
}  // namespace Sorting_HatExtension

namespace House_SupervisorExtension {
std::vector<TableError> InitStageHouseSupervisor(const House_Supervisor* table, int stage) {
  SlotCurves& curves = SupervisorCurves();
  curves.clear();
  curve::Report report(House_Supervisor::kName);
  if (!table) return report.Take();
  const auto& rows = table->DataList();
  for (size_t i = 0; i < rows.size(); ++i) {
    const auto& r = *rows[i];
    if (r.stage() != stage) continue;
    const int row = static_cast<int>(i);
    // Supervisors are keyed by their index as it stands, without the shift by one that the slots
    // use.
    if (curves.count(r.index())) {
      report.Add(row, "index", "supervisor " + std::to_string(r.index()) + " repeats an earlier row of the stage");
      continue;
    }
    SlotCurve& c = curves[r.index()];
    // The multiple is a percentage kept to three decimals by Multiply, then divided by 100.
    const float m = static_cast<float>(r.upgrade_gold_multiple());
    c.price.Reset(1);
    c.price.Push(engine::BigInteger(r.base_upgrade_gold()));
    // Multiply needs the factor times 1000 to fit 32 bits. If it does not, level 1 keeps its base
    // price and higher levels read -1. With a highest level of 1 the factor is never used, so it
    // is not tested.
    if (r.max_level() >= 2 && !curve::MultiplyFactorFits(m)) {
      report.Add(row, "upgrade_gold_multiple", "times 1000 is beyond 32 bits");
    } else {
      // A price of 1000 and a multiple of 112.5 give 112500 / 100 = 1125 for level 2. The loop
      // includes the highest level, so no -1 marks the end as it does for the slots.
      for (int level = 2; level <= r.max_level(); ++level)
        c.price.Push(ProjectUtility::Multiply(c.price.Last(), m) / 100);
    }
    float x = static_cast<float>(r.base_time());
    c.time.Reset(1);
    c.time.Push(x * 0.01f);
    for (int level = 2; level <= r.max_level(); ++level) {
      // Subtracts step by step in floats, unlike the slots: a base of 300 and a step of 25 reach
      // 250 at level 3, about 2.5 seconds.
      x = x - static_cast<float>(r.upgrade_time());
      c.time.Push(x * 0.01f);
    }
    curve::PairLevels(r.level_hurdle(), r.hurdle_point(), c.hurdle, report, row, "hurdle_point", "level_hurdle");
  }
  return report.Take();
}
const engine::BigInteger& GetLevelUpPrice(const House_Supervisor*, int supervisorIdx, int level) {
  return PriceOf(SupervisorCurves(), supervisorIdx, level);
}
float GetLevelTime(const House_Supervisor*, int supervisorIdx, int level) {
  return TimeOf(SupervisorCurves(), supervisorIdx, level);
}
int GetLevelHurdle(const House_Supervisor*, int supervisorIdx, int level) {
  return HurdleOf(SupervisorCurves(), supervisorIdx, level);
}
}  // namespace House_SupervisorExtension

}  // namespace Kestrune
