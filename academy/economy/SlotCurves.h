#pragma once

// The level curves of the rooms that work slot by slot: the admission office and the sorting hat (one curve
// per slot), and the dormitory supervisors. Each build empties its curves and fills them from one stage's rows;
// a getter is a lookup that answers a sentinel for what the stage does not have. Prices come back as references
// into the curves (or to a shared sentinel), valid until the next build.

#include <vector>

#include "core/tables/Table.h"
#include "engine/base/BigInteger.h"

namespace Kestrune {

class Admissions_Office;
class House_Supervisor;
class Sorting_Hat;

namespace Admissions_OfficeExtension {
// Builds the curves of the stage's slots (slot = row `index` - 1) and returns what was wrong with its rows.
std::vector<TableError> InitStageAdmission(const Admissions_Office* table, int stage);
// The price of raising the slot from `level`; -1 when not cached and at the slot's highest level.
const engine::BigInteger& GetLevelUpPrice(const Admissions_Office* table, int slot, int level);
// Seconds of work at `level`; -1 when not cached.
float GetLevelTime(const Admissions_Office* table, int slot, int level);
// The fame needed to raise the slot from `level`; -1 for a slot not cached, 0 for a level without hurdle.
int GetLevelHurdle(const Admissions_Office* table, int slot, int level);
}  // namespace Admissions_OfficeExtension

namespace Sorting_HatExtension {
std::vector<TableError> InitStageSortingHat(const Sorting_Hat* table, int stage);
const engine::BigInteger& GetLevelUpPrice(const Sorting_Hat* table, int slot, int level);
float GetLevelTime(const Sorting_Hat* table, int slot, int level);
int GetLevelHurdle(const Sorting_Hat* table, int slot, int level);
}  // namespace Sorting_HatExtension

namespace House_SupervisorExtension {
// Builds the curves of the stage's supervisors, keyed by their `index`.
std::vector<TableError> InitStageHouseSupervisor(const House_Supervisor* table, int stage);
// As the slot getters, but the highest level carries a computed price: callers stop at `max_level`.
const engine::BigInteger& GetLevelUpPrice(const House_Supervisor* table, int supervisorIdx, int level);
float GetLevelTime(const House_Supervisor* table, int supervisorIdx, int level);
int GetLevelHurdle(const House_Supervisor* table, int supervisorIdx, int level);
}  // namespace House_SupervisorExtension

}  // namespace Kestrune
