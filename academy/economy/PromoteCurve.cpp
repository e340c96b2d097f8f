/*
 * Prepares the promotion data of one stage: prices and values for the exam time levels and the
 * person levels, and the class list of each student category that is promoted. InitStagePromote
 * replaces all of it at once and must run before the level getters have anything to answer. Those
 * getters read the shared curves and ignore the table they are given, while the maximum levels and
 * the experience are read straight from that table. A value that cannot be computed ends its curve
 * early and is reported.
 */
#include "academy/economy/PromoteCurve.h"

#include <cmath>
#include <optional>
#include <string>
#include <unordered_map>

#include "academy/economy/LevelCurve.h"
#include "core/tables/StudentTables.h"
#include "game/ProjectUtility.h"

namespace Kestrune {

namespace {

using curve::LevelRun;

// Both price curves share one map, told apart by the second half of the key. The student lists are
// borrowed from the category table, which must stay loaded until the next build.
struct PromoteCurves {
  std::unordered_map<int64_t, LevelRun<engine::BigInteger>> price;  // (index, 0 time / 1 person)
  std::unordered_map<int, LevelRun<float>> time;
  std::unordered_map<int, LevelRun<int>> person;
  std::unordered_map<int, const IntList*> student;
};
PromoteCurves& Curves() {
  static PromoteCurves curves;
  return curves;
}

constexpr int kTime = 0;
constexpr int kPerson = 1;

// The selected category rows: change_location_type 2 is a promotion.
constexpr int kPromotedCategory = 2;

}  // namespace

namespace Student_PromoteExtension {

std::vector<TableError> InitStagePromote(const Student_Promote* table, int stage, const Student_Category* categories) {
  PromoteCurves& curves = Curves();
  curves.price.clear();
  curves.time.clear();
  curves.person.clear();
  curves.student.clear();
  curve::Report report(Student_Promote::kName);
  if (!table) return report.Take();
  std::vector<const Student_CategoryData*> promoted;
  if (categories)
    for (const auto& c : categories->DataList())
      if (c->change_location_type() == kPromotedCategory) promoted.push_back(c.get());

  const auto& rows = table->DataList();
  for (size_t i = 0; i < rows.size(); ++i) {
    const Student_PromoteData& r = *rows[i];
    if (r.stage() != stage) continue;
    const int row = static_cast<int>(i);
    // Each accepted row gets a time curve, so this map also serves as the record of promotions
    // already seen. The first row wins.
    if (curves.time.count(r.index())) {
      report.Add(row, "index", "promotion " + std::to_string(r.index()) + " repeats an earlier row of the stage");
      continue;
    }

    // Exam time: prices by a percentage kept to three decimals; a float running time times 0.01.
    LevelRun<engine::BigInteger>& timePrice = curves.price[curve::KeyOf(r.index(), kTime)];
    timePrice.Reset(1);
    timePrice.Push(engine::BigInteger(r.time_base_upgrade_gold()));
    const float m = static_cast<float>(r.time_upgrade_gold());
    if (r.time_max_level() >= 2 && !curve::MultiplyFactorFits(m)) {
      report.Add(row, "time_upgrade_gold", "times 1000 is beyond 32 bits");
    } else {
      // Each price is the one below times the percentage: a base of 200 at 150 gives 200, 300,
      // 450. If the factor does not fit, only level 1 has a price and the others read -1.
      for (int level = 2; level <= r.time_max_level(); ++level)
        timePrice.Push(ProjectUtility::Multiply(timePrice.Last(), m) / 100);
    }
    LevelRun<float>& time = curves.time[r.index()];
    float x = static_cast<float>(r.time_base_value());
    time.Reset(1);
    time.Push(x * 0.01f);
    for (int level = 2; level <= r.time_max_level(); ++level) {
      // The unscaled value is carried from level to level and scaled only when stored. A base of
      // 500 with a step of 20 gives about 5.0, 4.8, 4.6.
      x = x - static_cast<float>(r.time_upgrade_value());
      time.Push(x * 0.01f);
    }

    // Person level: each price is the one below times a whole factor, in double precision rounded half to
    // even; the highest level has none.
    LevelRun<engine::BigInteger>& personPrice = curves.price[curve::KeyOf(r.index(), kPerson)];
    personPrice.Reset(1);
    const IntList& factors = r.person_upgrade_gold();
    // The base price covers level 1 and the top level has none, so two factors fewer than levels
    // are enough. The signed 64-bit types keep the subtraction from wrapping for a maximum of 0 or
    // 1.
    if (static_cast<int64_t>(factors.size()) < static_cast<int64_t>(r.person_max_level()) - 2)
      report.Add(row, "person_upgrade_gold",
                 "has " + std::to_string(factors.size()) + " factors for " + std::to_string(r.person_max_level()) +
                     " levels");
    if (r.person_max_level() > 1) personPrice.Push(engine::BigInteger(r.person_base_upgrade_gold()));
    // The step to level 2 uses factor 0. With 4 levels, a base of 100 and factors 2 and 3, levels
    // 1 to 3 cost 100, 200 and 600, and level 4 reads -1.
    for (int level = 2; level <= r.person_max_level() - 1; ++level) {
      if (static_cast<size_t>(level) - 2 >= factors.size()) break;
      const double next = std::nearbyint(personPrice.Last().ToDouble() * factors[static_cast<size_t>(level) - 2]);
      std::optional<engine::BigInteger> price = engine::BigInteger::TryFromDouble(next);
      if (!price) {
        report.Add(row, "person_upgrade_gold", "the price of level " + std::to_string(level) +
                                                   " is beyond the double range");
        // Each price needs the one before it, so none can follow a missing one.
        break;
      }
      personPrice.Push(std::move(*price));
    }
    LevelRun<int>& person = curves.person[r.index()];
    person.Reset(1);
    person.Push(r.person_base_value());
    for (int level = 2; level <= r.person_max_level(); ++level) {
      int32_t value = 0;
      if (!curve::AddInt32(person.Last(), r.person_upgrade_value(), value)) {
        report.Add(row, "person_upgrade_value", "the value of level " + std::to_string(level) + " is beyond 32 bits");
        // The curve ends at the last value that fits; GetPersonMaxLevel still answers the table's
        // figure, so levels above the cut read -1.
        break;
      }
      person.Push(value);
    }

    // Only categories that lead to a promotion of this stage get an entry. Several may share one
    // promotion, each with its own list.
    for (const Student_CategoryData* c : promoted)
      if (c->change_location() == r.index()) curves.student[c->index()] = &c->promote_class_index();
  }
  return report.Take();
}

// The reference points into the curves and ends with the next InitStagePromote. -1 stands for an
// unknown promotion as well as for a level without a price.
const engine::BigInteger& GetTimeLevelPrice(const Student_Promote*, int promoteIdx, int level) {
  auto& prices = Curves().price;
  auto it = prices.find(curve::KeyOf(promoteIdx, kTime));
  const engine::BigInteger* v = it == prices.end() ? nullptr : it->second.Find(level);
  return v ? *v : curve::MinusOne();
}

const engine::BigInteger& GetPersonLevelPrice(const Student_Promote*, int promoteIdx, int level) {
  auto& prices = Curves().price;
  auto it = prices.find(curve::KeyOf(promoteIdx, kPerson));
  const engine::BigInteger* v = it == prices.end() ? nullptr : it->second.Find(level);
  return v ? *v : curve::MinusOne();
}

float GetTimeLevelValue(const Student_Promote*, int promoteIdx, int level) {
  auto& times = Curves().time;
  auto it = times.find(promoteIdx);
  const float* v = it == times.end() ? nullptr : it->second.Find(level);
  return v ? *v : -1.0f;
}

int GetPersonLevelValue(const Student_Promote*, int promoteIdx, int level) {
  auto& persons = Curves().person;
  auto it = persons.find(promoteIdx);
  const int* v = it == persons.end() ? nullptr : it->second.Find(level);
  return v ? *v : -1;
}

// Needs no earlier build and does not look at the stage. -1 means there is no table or no such
// row.
int GetTimeMaxLevel(const Student_Promote* table, int promoteIdx) {
  const Student_PromoteData* r = table ? table->GetData(promoteIdx) : nullptr;
  return r ? r->time_max_level() : -1;
}

int GetPersonMaxLevel(const Student_Promote* table, int promoteIdx) {
  const Student_PromoteData* r = table ? table->GetData(promoteIdx) : nullptr;
  return r ? r->person_max_level() : -1;
}

int GetPromoteExp(const Student_Promote* table, int promoteIdx) {
  const Student_PromoteData* r = table ? table->GetData(promoteIdx) : nullptr;
  return r ? r->exp_base_value() : -1;
}

const IntList& GetClassStudentPromote(const Student_Promote*, int categoryIdx) {
  // Read-only: a caller cannot fill the shared empty list for everyone else.
  static const IntList empty;
  auto& students = Curves().student;
  auto it = students.find(categoryIdx);
  // An unknown category gets the empty list instead of a null, so callers can loop over the result
  // without a check.
  return it == students.end() ? empty : *it->second;
}

}  // namespace Student_PromoteExtension

}  // namespace Kestrune
