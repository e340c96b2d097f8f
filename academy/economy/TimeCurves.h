#pragma once

// The working-time curves of the cafeteria, the dormitory houses, the library and the store's pay counter and
// browsing: the price of each time level, its seconds of work and the fame it grants. Builds empty the curves
// and fill them for one stage's facilities; getters are lookups with sentinels.

#include <vector>

#include "core/tables/Table.h"
#include "engine/base/BigInteger.h"

namespace Kestrune {

class Cafeteria_Info;
class Cafeteria_Time;
class House_Supervisor;
class House_Time;
class Library_Info;
class Library_Time;
class Store_Info;
class Store_Pay_Time;
class Store_View_Time;

// Every time curve answers the same four questions:
// - GetPriceLevel: the price of raising the time from `level`; -1 when not cached (the highest level has a
//   computed price: callers stop at GetMaxLevel);
// - GetTimeLevel: seconds of work at `level`; -1 when not cached;
// - GetFamePointLevel: fame granted at `level`; 0 when the facility or level is not cached;
// - GetMaxLevel: `max_level` of the facility's time row, read from the table; -1 without a row.
#define KR_TIME_CURVE_GETTERS(Table)                                                              \
  const engine::BigInteger& GetPriceLevel(const Table* table, int facilityIdx, int level);        \
  float GetTimeLevel(const Table* table, int facilityIdx, int level);                              \
  int GetFamePointLevel(const Table* table, int facilityIdx, int level);                           \
  int GetMaxLevel(const Table* table, int facilityIdx);

namespace Cafeteria_TimeExtension {
// The facilities are the stage's Cafeteria_Info rows.
std::vector<TableError> InitStageCafeteriaTime(const Cafeteria_Time* table, int stage, const Cafeteria_Info* infos);
KR_TIME_CURVE_GETTERS(Cafeteria_Time)
}  // namespace Cafeteria_TimeExtension

namespace House_TimeExtension {
// The facilities are the houses of the stage's supervisors.
std::vector<TableError> InitStageHouseTime(const House_Time* table, int stage, const House_Supervisor* supervisors);
KR_TIME_CURVE_GETTERS(House_Time)
}  // namespace House_TimeExtension

namespace Library_TimeExtension {
std::vector<TableError> InitStageLibraryTime(const Library_Time* table, int stage, const Library_Info* infos);
KR_TIME_CURVE_GETTERS(Library_Time)
}  // namespace Library_TimeExtension

namespace Store_Pay_TimeExtension {
std::vector<TableError> InitStage(const Store_Pay_Time* table, int stage, const Store_Info* infos);
KR_TIME_CURVE_GETTERS(Store_Pay_Time)
}  // namespace Store_Pay_TimeExtension

namespace Store_View_TimeExtension {
std::vector<TableError> InitStage(const Store_View_Time* table, int stage, const Store_Info* infos);
KR_TIME_CURVE_GETTERS(Store_View_Time)
}  // namespace Store_View_TimeExtension

#undef KR_TIME_CURVE_GETTERS

}  // namespace Kestrune
