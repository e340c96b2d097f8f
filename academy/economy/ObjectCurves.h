#pragma once

// The level curves of the rooms upgraded object by object (cafeteria, dormitory houses, library, store) and the
// cafeteria's extra seats per table level. An object's level 0 stands for not bought yet: its price is the
// purchase price, its hurdle the fame needed to buy and its fame the fame granted for buying.

#include <vector>

#include "core/tables/Table.h"
#include "engine/base/BigInteger.h"

namespace Kestrune {

class Cafeteria_Info;
class Cafeteria_Table;
class Cafeteria_Upgrade;
class Cafeteria_UpgradeData;
class House_Supervisor;
class House_Upgrade;
class House_UpgradeData;
class Library_Info;
class Library_Upgrade;
class Library_UpgradeData;
class Store_Info;
class Store_Upgrade;
class Store_UpgradeData;

// Every object curve answers:
// - GetObjPriceLevel: the price of raising the object from `level` (level 0: buying it); -1 when not cached;
// - GetObjRewardLevel: the object's income at `level`; 0 when not cached;
// - GetObjHurdleFameLevel: fame needed to raise it from `level`; 0 when not cached;
// - GetObjFameLevel: fame granted at `level` (only buying grants); 0 otherwise;
// - GetCurStageDataList: the stage's object rows, facility by facility in row order. The list object stays the
//   same across builds, so a holder sees the new stage's objects; the rows are the table's own.
#define KR_OBJECT_CURVE_GETTERS(Table)                                                                    \
  const engine::BigInteger& GetObjPriceLevel(const Table* table, int facilityIdx, int objIdx, int level);  \
  const engine::BigInteger& GetObjRewardLevel(const Table* table, int facilityIdx, int objIdx, int level); \
  int GetObjHurdleFameLevel(const Table* table, int facilityIdx, int objIdx, int level);                   \
  int GetObjFameLevel(const Table* table, int facilityIdx, int objIdx, int level);                         \
  const std::vector<const Table##Data*>& GetCurStageDataList(const Table* table);

namespace Cafeteria_UpgradeExtension {
// Prices grow by the multiple as a whole factor (2 doubles them).
std::vector<TableError> InitStageCafeteriaUpgrade(const Cafeteria_Upgrade* table, int stage,
                                                  const Cafeteria_Info* infos);
KR_OBJECT_CURVE_GETTERS(Cafeteria_Upgrade)
}  // namespace Cafeteria_UpgradeExtension

namespace House_UpgradeExtension {
// Prices grow by the multiple as a percentage (150 raises them by half).
std::vector<TableError> InitStageHouseUpgrade(const House_Upgrade* table, int stage,
                                              const House_Supervisor* supervisors);
KR_OBJECT_CURVE_GETTERS(House_Upgrade)
}  // namespace House_UpgradeExtension

namespace Library_UpgradeExtension {
std::vector<TableError> InitStageLibraryUpgrade(const Library_Upgrade* table, int stage, const Library_Info* infos);
KR_OBJECT_CURVE_GETTERS(Library_Upgrade)
}  // namespace Library_UpgradeExtension

namespace Store_UpgradeExtension {
std::vector<TableError> InitStage(const Store_Upgrade* table, int stage, const Store_Info* infos);
KR_OBJECT_CURVE_GETTERS(Store_Upgrade)
}  // namespace Store_UpgradeExtension

#undef KR_OBJECT_CURVE_GETTERS

namespace Cafeteria_TableExtension {
// Table level 1 adds no seat; level k adds the seats of the cafeteria's first k - 1 Cafeteria_Table rows.
std::vector<TableError> InitStageCafeteriaTable(const Cafeteria_Table* table, int stage, const Cafeteria_Info* infos);
// Extra seats at table `level`: 0 for a level out of range, -1 for a cafeteria not cached.
int GetAdditionalSeatLevel(const Cafeteria_Table* table, int cafeteriaIdx, int level);
// The number of table levels (rows + 1); -1 for a cafeteria not cached.
int GetMaxLevel(const Cafeteria_Table* table, int cafeteriaIdx);
}  // namespace Cafeteria_TableExtension

}  // namespace Kestrune
