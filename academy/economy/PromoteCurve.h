#pragma once

// The level curves of the promotion rooms: the exam time (price and seconds per time level), the person level
// (price and seats of each exam slot) and, per promoted student category, the classes it needs.

#include <vector>

#include "core/tables/Table.h"
#include "engine/base/BigInteger.h"

namespace Kestrune {

class Student_Category;
class Student_Promote;

namespace Student_PromoteExtension {
// Builds the curves of the stage's Student_Promote rows; `categories` gives the promoted categories (type 2).
std::vector<TableError> InitStagePromote(const Student_Promote* table, int stage, const Student_Category* categories);
// Prices of raising the time or the person level from `level`; -1 when not cached. The person curve has no price
// at `person_max_level`; the time curve's highest level has a computed one.
const engine::BigInteger& GetTimeLevelPrice(const Student_Promote* table, int promoteIdx, int level);
const engine::BigInteger& GetPersonLevelPrice(const Student_Promote* table, int promoteIdx, int level);
// Seconds of an exam at time `level`; -1 when not cached.
float GetTimeLevelValue(const Student_Promote* table, int promoteIdx, int level);
// Seats of each exam slot at person `level`; -1 when not cached.
int GetPersonLevelValue(const Student_Promote* table, int promoteIdx, int level);
// `time_max_level`, `person_max_level`, `exp_base_value` of the row, read from the table; -1 without a row.
int GetTimeMaxLevel(const Student_Promote* table, int promoteIdx);
int GetPersonMaxLevel(const Student_Promote* table, int promoteIdx);
int GetPromoteExp(const Student_Promote* table, int promoteIdx);
// The classes a promoted category needs (the category row's own list); an empty list for a category that no
// promotion room of the stage promotes.
const IntList& GetClassStudentPromote(const Student_Promote* table, int categoryIdx);
}  // namespace Student_PromoteExtension

}  // namespace Kestrune
