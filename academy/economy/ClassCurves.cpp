/*
 * Turns the class tables into per-level values that are looked up by class index and level. Four
 * builders each empty one static map and refill it from the classes of a single stage, so the
 * getters beside them answer their missing value until that builder has run. No builder reads
 * another's map, so they can run in any order; InitStageClass takes its steps straight from the
 * Class_Step rows. The getters ignore their table argument, except GetMaxLevel, which reads the
 * table and nothing else. InitStageClass and InitStageTime report bad data and still build what
 * they can.
 */
#include "academy/economy/ClassCurves.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>

#include "academy/economy/LevelCurve.h"
#include "academy/economy/StageFacilities.h"
#include "core/tables/ClassTables.h"

namespace Kestrune {

namespace {

using curve::LevelMap;
using curve::LevelRun;

// ---- Class_Info

struct ClassCurve {
  LevelRun<engine::BigInteger> reward;
  LevelRun<engine::BigInteger> price;
};
std::unordered_map<int, ClassCurve>& ClassCurves() {
  static std::unordered_map<int, ClassCurve> curves;
  return curves;
}

struct StepRow {
  int row;
  const Class_StepData* data;
};

// ---- Class_Step and Class_Special: a class's start levels in row order, and the running sum under each.

struct StepList {
  // Kept in table order and not sorted, so the rows of a class must ascend by level for StartOf
  // and GetLevelRange to find the right step.
  std::vector<int> levels;
  // Keyed by start level; when a level is repeated, the sum including the later row replaces the
  // earlier one.
  LevelMap totals;
  // The table's row under (start level, class), as GetStepData answers it.
  std::unordered_map<int, const Class_StepData*> rows;
};
std::unordered_map<int, StepList>& StepLists() {
  static std::unordered_map<int, StepList> lists;
  return lists;
}
std::unordered_map<int, StepList>& SpecialLists() {
  static std::unordered_map<int, StepList> lists;
  return lists;
}

// The last start level at most `level`, scanning from the front and stopping at the first one above it; -1
// when the first is already above.
int StartOf(const StepList& list, int level) {
  // With levels 1, 10 and 20, level 15 passes 1 and 10, stops at 20 and gives 10.
  int start = -1;
  for (int s : list.levels) {
    if (s > level) break;
    start = s;
  }
  return start;
}

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// ---- Class_Time

struct ClassTimeCurve {
  LevelRun<engine::BigInteger> price;
  LevelRun<float> time;
  LevelMap fame;
};
std::unordered_map<int, ClassTimeCurve>& ClassTimeCurves() {
  static std::unordered_map<int, ClassTimeCurve> curves;
  return curves;
}

}  // namespace

namespace Class_InfoExtension {

std::vector<TableError> InitStageClass(const Class_Info* table, int stage, const Class_Step* steps,
                                       const Gold_MultipleData* gold) {
  auto& curves = ClassCurves();
  // Cleared before any early return, so a failed build leaves no prices of the previous stage
  // behind.
  curves.clear();
  curve::Report report(Class_Info::kName);
  const std::vector<curve::ClassRow> classes = curve::ClassesOf(table, stage);
  if (classes.empty()) return report.Take();
  if (!gold) {
    report.AddIn(Gold_Multiple::kName, -1, "stage", "has no row to price the classes of stage " + std::to_string(stage));
    return report.Take();
  }
  // Each class's steps by their first level; a repeated level keeps its first row.
  std::unordered_map<int, std::map<int, StepRow>> stepsOf;
  if (steps) {
    const auto& rows = steps->DataList();
    for (size_t i = 0; i < rows.size(); ++i)
      stepsOf[rows[i]->class_index()].emplace(rows[i]->step_level(), StepRow{static_cast<int>(i), rows[i].get()});
  }

  for (const curve::ClassRow& cls : classes) {
    const Class_InfoData& r = *table->DataList()[static_cast<size_t>(cls.row)];
    auto found = stepsOf.find(cls.index);
    // Level 1 must start a step because the loop needs a current step to read its raises from. A
    // class without one is left out of the map, so its getters answer -1.
    if (found == stepsOf.end() || !found->second.count(1)) {
      report.Add(cls.row, "index", "class " + std::to_string(cls.index) + " has no Class_Step row at level 1");
      continue;
    }
    const std::map<int, StepRow>& classSteps = found->second;
    const StepRow* step = &classSteps.at(1);
    ClassCurve& c = curves[cls.index];
    // Both runs begin at level 1 and grow by one push per level, so a value's place in the run is
    // its level and no level may be skipped.
    c.reward.Reset(1);
    c.price.Reset(1);

    // The products are taken in single precision and truncated to 32 bits; the running price and tuition are
    // big integers (a class's price passes 2^31 on the shipped data).
    bool pricing = true;
    int32_t first = 0;
    if (!curve::TruncToInt32(gold->base_upgrade_gold() * static_cast<float>(r.base_upgrade_gold()), first)) {
      report.Add(cls.row, "base_upgrade_gold", "times the Gold_Multiple base_upgrade_gold is beyond 32 bits");
      pricing = false;
    }
    engine::BigInteger price(first);
    engine::BigInteger tuition(r.base_tuition_gold());
    // Take max_level 5, steps at 1 and 3, first price P and tuition T. Levels 1 to 4 cost P, the
    // evolve_gold of step 3, P + i and P + i + j, where i and j are the raises of steps 1 and 3.
    // Tuition is T, T + a, T + a + e, then T + 2a + e for levels 4 and 5, with a the raise per
    // level and e the plus_earn_gold of step 1. With max_level 1 both runs stay empty.
    for (int level = 1; level <= r.max_level() - 1; ++level) {
      auto next = classSteps.find(level + 1);
      if (pricing) {
        // Leaving a step for the next one costs the evolve_gold of the step being entered, in
        // place of the running price.
        if (next != classSteps.end()) c.price.Push(next->second.data->evolve_gold());
        else c.price.Push(price);
      }
      c.reward.Push(tuition);
      if (level == r.max_level() - 1) c.reward.Push(tuition);
      if (next != classSteps.end()) {
        // Crossing into a step adds the bonus of the step being left, so `step` may move on only
        // afterwards. The usual raises are skipped, and the running price waits unchanged for the
        // next ordinary level.
        tuition += step->data->plus_earn_gold();
        step = &next->second;
        continue;
      }
      if (pricing) {
        int32_t inc = 0;
        if (curve::TruncToInt32(gold->add_upgrade_gold() * static_cast<float>(step->data->add_upgrade_gold()), inc)) {
          price += inc;
        } else {
          // The prices from the next level on cannot be computed; the tuition still can.
          report.AddIn(Class_Step::kName, step->row, "add_upgrade_gold",
                       "times the Gold_Multiple add_upgrade_gold is beyond 32 bits");
          // The price run has to stop here for good: a later evolve_gold pushed after a gap would
          // land on the wrong level.
          pricing = false;
        }
      }
      tuition += r.add_tuition_gold_level();
    }
  }
  return report.Take();
}

// The reference points into the cached curve, so it must not be kept across the next
// InitStageClass, which clears it.
const engine::BigInteger& GetLevelReward(const Class_Info*, int classIdx, int level) {
  auto& curves = ClassCurves();
  auto it = curves.find(classIdx);
  if (it == curves.end()) return curve::MinusOne();
  const engine::BigInteger* v = it->second.reward.Find(level);
  return v ? *v : curve::MinusOne();
}

const engine::BigInteger& GetLevelPrice(const Class_Info*, int classIdx, int level) {
  auto& curves = ClassCurves();
  auto it = curves.find(classIdx);
  if (it == curves.end()) return curve::MinusOne();
  const engine::BigInteger* v = it->second.price.Find(level);
  return v ? *v : curve::MinusOne();
}

}  // namespace Class_InfoExtension

namespace {

// Steps and specials: each class's rows in row order, the level of each appended and the running sum of the
// value stored under it.
template <class T, class LevelOf, class ValueOf>
void BuildLists(const T* table, int stage, const Class_Info* classes, std::unordered_map<int, StepList>& lists,
                LevelOf levelOf, ValueOf valueOf) {
  lists.clear();
  const std::vector<curve::ClassRow> stageClasses = curve::ClassesOf(classes, stage);
  if (stageClasses.empty()) return;
  std::unordered_map<int, std::vector<const typename T::Row*>> rowsOf;
  if (table)
    for (const auto& row : table->DataList()) rowsOf[row->class_index()].push_back(row.get());
  for (const curve::ClassRow& cls : stageClasses) {
    // A class of the stage gets its list even without rows, which sets it apart from a class that
    // is not cached: GetPromotePercent answers 0 for it, not -1.
    StepList& list = lists[cls.index];
    int64_t sum = 0;
    for (const typename T::Row* row : rowsOf[cls.index]) {
      const int level = levelOf(*row);
      list.levels.push_back(level);
      // Fail percents 5, 3 and 2 at levels 1, 10 and 20 store 5, 8 and 10. Clamping after each row
      // keeps the 64-bit sum far from overflow.
      sum = Saturate(sum + valueOf(*row));
      list.totals[level] = static_cast<int>(sum);
    }
  }
}

}  // namespace

namespace Class_StepExtension {

// The row pointers stored here belong to `table`, so this has to run again whenever the table is
// replaced.
std::vector<TableError> InitStageClassStep(const Class_Step* table, int stage, const Class_Info* classes) {
  BuildLists(
      table, stage, classes, StepLists(), [](const Class_StepData& r) { return r.step_level(); },
      [](const Class_StepData& r) { return r.fail_percent(); });
  // The rows GetStepData hands out are the table's own under (start level, class).
  for (auto& [classIdx, list] : StepLists())
    for (int level : list.levels) list.rows[level] = table ? table->GetData({level, classIdx}) : nullptr;
  return {};
}

int GetFailPercent(const Class_Step*, int classIdx, int level) {
  auto& lists = StepLists();
  auto it = lists.find(classIdx);
  if (it == lists.end()) return -1;
  const int start = StartOf(it->second, level);
  if (start < 0) return -1;
  auto total = it->second.totals.find(start);
  return total == it->second.totals.end() ? -1 : total->second;
}

const Class_StepData* GetStepData(const Class_Step*, int classIdx, int level) {
  auto& lists = StepLists();
  auto it = lists.find(classIdx);
  if (it == lists.end()) return nullptr;
  const int start = StartOf(it->second, level);
  if (start < 0) return nullptr;
  auto row = it->second.rows.find(start);
  return row == it->second.rows.end() ? nullptr : row->second;
}

std::pair<int, int> GetLevelRange(const Class_Step*, int classIdx, int level) {
  auto& lists = StepLists();
  auto it = lists.find(classIdx);
  if (it == lists.end()) return {-1, -1};
  int start = -1;
  for (int s : it->second.levels) {
    // With levels 1, 10 and 20, level 12 gives (10, 20), level 25 gives (20, 30) and level 0 gives
    // (-1, 1).
    if (s > level) return {start, s};
    start = s;
  }
  return {start, Saturate(static_cast<int64_t>(start) + 10)};
}

bool IsStepLastLevel(const Class_Step*, int classIdx, int level) {
  auto& lists = StepLists();
  auto it = lists.find(classIdx);
  if (it == lists.end()) return false;
  // Widened before the addition, so the highest int does not overflow; no step can start above it
  // and the answer is false.
  const int64_t next = static_cast<int64_t>(level) + 1;
  return std::find(it->second.levels.begin(), it->second.levels.end(), next) != it->second.levels.end();
}

}  // namespace Class_StepExtension

namespace Class_SpecialExtension {

std::vector<TableError> InitStageClassSpecial(const Class_Special* table, int stage, const Class_Info* classes) {
  BuildLists(
      table, stage, classes, SpecialLists(), [](const Class_SpecialData& r) { return r.class_level(); },
      [](const Class_SpecialData& r) { return r.value(); });
  return {};
}

int GetPromotePercent(const Class_Special*, int classIdx, int level) {
  auto& lists = SpecialLists();
  auto it = lists.find(classIdx);
  if (it == lists.end()) return -1;
  const int start = StartOf(it->second, level);
  // Below the first special there is no bonus yet, so this answers 0 where GetFailPercent answers
  // -1.
  if (start < 0) return 0;
  auto total = it->second.totals.find(start);
  return total == it->second.totals.end() ? 0 : total->second;
}

}  // namespace Class_SpecialExtension

namespace Class_TimeExtension {

std::vector<TableError> InitStageTime(const Class_Time* table, int stage, const Class_Info* classes) {
  auto& curves = ClassTimeCurves();
  curves.clear();
  curve::Report report(Class_Time::kName);
  for (const curve::ClassRow& cls : curve::ClassesOf(classes, stage)) {
    const Class_TimeData* r = table ? table->GetData(cls.index) : nullptr;
    if (!r) {
      report.Add(-1, "class_index", "class " + std::to_string(cls.index) + " has no row");
      continue;
    }
    // The row's position, for the reports.
    int row = -1;
    const auto& rows = table->DataList();
    for (size_t i = 0; i < rows.size(); ++i)
      if (rows[i].get() == r) row = static_cast<int>(i);

    ClassTimeCurve& c = curves[cls.index];
    c.price.Reset(1);
    c.time.Reset(1);
    if (r->multiple_hurdle_level_value().size() < r->multiple_hurdle_level().size())
      report.Add(row, "multiple_hurdle_level_value",
                 "has " + std::to_string(r->multiple_hurdle_level_value().size()) + " entries for the " +
                     std::to_string(r->multiple_hurdle_level().size()) + " levels of multiple_hurdle_level");
    engine::BigInteger price(r->base_upgrade_gold());
    float x = static_cast<float>(r->base_time());
    bool pricing = true;
    // With max_level 3, base_time 3000 and upgrade_time 50 the times are 30, 29.5 and 29 seconds;
    // base_upgrade_gold 1000 and a multiple of 150 price the levels at 1000, 1500 and 1500.
    for (int level = 1; level <= r->max_level() - 1; ++level) {
      if (pricing) c.price.Push(price);
      c.time.Push(x * 0.01f);
      x = x - static_cast<float>(r->upgrade_time());
      if (level + 1 == r->max_level()) {
        if (pricing) c.price.Push(price);
        c.time.Push(x * 0.01f);
      }
      int m = 0;
      // A level listed without its multiple has no price, and neither has any level after it.
      if (pricing && !curve::MultipleAt(r->multiple_hurdle_level(), r->multiple_hurdle_level_value(), level + 1,
                                        r->upgrade_gold_multiple(), m))
        pricing = false;
      // `m` is a percentage. Multiplying before the division keeps the fraction that dividing
      // first would lose: 150 * 110 / 100 is 165, not 110.
      if (pricing) price = price * m / 100;
    }
    curve::PairLevels(r->get_point_level(), r->get_point_value(), c.fame, report, row, "get_point_value",
                      "get_point_level");
  }
  return report.Take();
}

const engine::BigInteger& GetTimePrice(const Class_Time*, int classIdx, int level) {
  auto& curves = ClassTimeCurves();
  auto it = curves.find(classIdx);
  if (it == curves.end()) return curve::MinusOne();
  const engine::BigInteger* v = it->second.price.Find(level);
  return v ? *v : curve::MinusOne();
}

float GetTimeValue(const Class_Time*, int classIdx, int level) {
  auto& curves = ClassTimeCurves();
  auto it = curves.find(classIdx);
  if (it == curves.end()) return -1.0f;
  const float* v = it->second.time.Find(level);
  return v ? *v : -1.0f;
}

// Needs no build and is not bound to the cached stage, unlike the other getters here.
int GetMaxLevel(const Class_Time* table, int classIdx) {
  const Class_TimeData* r = table ? table->GetData(classIdx) : nullptr;
  return r ? r->max_level() : -1;
}

int GetFamePointLevel(const Class_Time*, int classIdx, int level) {
  auto& curves = ClassTimeCurves();
  auto it = curves.find(classIdx);
  if (it == curves.end()) return -1;
  auto fame = it->second.fame.find(level);
  return fame == it->second.fame.end() ? 0 : fame->second;
}

}  // namespace Class_TimeExtension

}  // namespace Kestrune
