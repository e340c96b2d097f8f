#pragma once

// The level curves of the class rooms: tuition and level-up price (Class_Info over Gold_Multiple and the class
// steps), the steps with their summed fail percent, the specials with their summed promotion bonus, and the
// class time curve. Builds empty the curves and fill them from one stage's classes (index / 100 == stage).

#include <utility>
#include <vector>

#include "core/tables/Table.h"
#include "engine/base/BigInteger.h"

namespace Kestrune {

class Class_Info;
class Class_Special;
class Class_Step;
class Class_StepData;
class Class_Time;
class Gold_MultipleData;

namespace Class_InfoExtension {
// `steps` gives each class its steps; `gold` is the Gold_Multiple row of the player's current stage (or the
// table's last row), whichever stage is built. Without it no class can be priced.
std::vector<TableError> InitStageClass(const Class_Info* table, int stage, const Class_Step* steps,
                                       const Gold_MultipleData* gold);
// Tuition per student at `level`; -1 when not cached.
const engine::BigInteger& GetLevelReward(const Class_Info* table, int classIdx, int level);
// The price of raising the class from `level`; -1 when not cached, and always at the class's highest level.
const engine::BigInteger& GetLevelPrice(const Class_Info* table, int classIdx, int level);
}  // namespace Class_InfoExtension

namespace Class_StepExtension {
// `classes` names the classes of the stage.
std::vector<TableError> InitStageClassStep(const Class_Step* table, int stage, const Class_Info* classes);
// The summed fail percent of the step holding `level`; -1 for a class not cached or a level below its first step.
int GetFailPercent(const Class_Step* table, int classIdx, int level);
// The row of the step holding `level`; null for a class not cached or a level below its first step.
const Class_StepData* GetStepData(const Class_Step* table, int classIdx, int level);
// (first level of the step holding `level`, first level of the next step); (start, start + 10) in the last
// step, (-1, first step) below the first, (-1, -1) for a class not cached.
std::pair<int, int> GetLevelRange(const Class_Step* table, int classIdx, int level);
// Whether level + 1 starts a step of the class.
bool IsStepLastLevel(const Class_Step* table, int classIdx, int level);
}  // namespace Class_StepExtension

namespace Class_SpecialExtension {
std::vector<TableError> InitStageClassSpecial(const Class_Special* table, int stage, const Class_Info* classes);
// The summed bonus of the specials reached at `level`; 0 below the first, -1 for a class not cached.
int GetPromotePercent(const Class_Special* table, int classIdx, int level);
}  // namespace Class_SpecialExtension

namespace Class_TimeExtension {
std::vector<TableError> InitStageTime(const Class_Time* table, int stage, const Class_Info* classes);
// The price of raising the class's time from `level`; -1 when not cached. The highest level repeats the price
// below it.
const engine::BigInteger& GetTimePrice(const Class_Time* table, int classIdx, int level);
// Seconds of a lesson at `level`; -1 when not cached.
float GetTimeValue(const Class_Time* table, int classIdx, int level);
// `max_level` of the class's Class_Time row, read from the table; -1 without a row.
int GetMaxLevel(const Class_Time* table, int classIdx);
// Fame granted at `level`: 0 for a level without entry, -1 for a class not cached.
int GetFamePointLevel(const Class_Time* table, int classIdx, int level);
}  // namespace Class_TimeExtension

}  // namespace Kestrune
