/*
 * Looks up, afresh on each call, the stage record and the table rows that the collection screens
 * draw from. Record goes through CurrentStage and ExpMax through RewardRows, while CategoryRow
 * goes straight to the tables. A gap on the way, such as no user data or no table, ends in null,
 * an empty list or 0.
 */
#include "academy/screens/StudentCollectionShared.h"

#include <algorithm>

#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "game/GameSystems.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune::StudentCollection {

StageData* CurrentStage() {
  UserDataSystem* user = GameSystems::Current().UserData;
  return user && user->mainData ? user->mainData->StageData.get() : nullptr;
}

std::shared_ptr<StudentLevelData> Record(int categoryIdx) {
  StageData* stage = CurrentStage();
  if (!stage) return nullptr;
  const auto* found = stage->StudentDataDict.TryGetValue(categoryIdx);
  return found ? *found : nullptr;
}

const Student_CategoryData* CategoryRow(int categoryIdx) {
  const Tables* tables = Tables::Instance();
  const auto* table = tables ? tables->GetTable<Student_Category>() : nullptr;
  return table ? table->GetData(categoryIdx) : nullptr;
}

// The pointers are borrowed from the table, so they must not be deleted or kept beyond it.
std::vector<const Student_Upgrade_RewardData*> RewardRows(int categoryIdx) {
  std::vector<const Student_Upgrade_RewardData*> rows;
  const Tables* tables = Tables::Instance();
  const auto* table = tables ? tables->GetTable<Student_Upgrade_Reward>() : nullptr;
  if (!table) return rows;
  for (const auto& row : table->DataList())
    if (row->student_index() == categoryIdx) rows.push_back(row.get());
  return rows;
}

// Takes the first row above exp in table order, so the levels must rise. With levels 10, 30 and
// 60, an exp of 10 gives 30, because the comparison is strict, and an exp of 60 gives 60.
int ExpMax(int categoryIdx, int exp) {
  int highest = 0;
  for (const Student_Upgrade_RewardData* row : RewardRows(categoryIdx)) {
    if (row->level() > exp) return row->level();
    highest = std::max(highest, row->level());
  }
  return highest;
}

}  // namespace Kestrune::StudentCollection
