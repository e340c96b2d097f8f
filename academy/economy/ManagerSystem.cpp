#include "academy/economy/ManagerSystem.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/tables/CatalogueTables.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/Tables.h"
#include "player/ManagerData.h"
#include "player/SaturatingInt.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

namespace {

template <class TUpgrade>
int64_t SumNeededCards(const TUpgrade* table, int idx, int level) {
  if (!table) return 0;
  int64_t total = 0;
  // Every level needs a row of its own, so the walk ends within the table's size.
  for (size_t step = 0; step <= table->RowCount(); ++step) {
    const auto* row = table->GetData({level + static_cast<int>(step), idx});
    if (!row || row->need_card() == -1) break;
    total += row->need_card();
  }
  return total;
}

}  // namespace

std::shared_ptr<ManagerData> ManagerSystem::GetManagerData(int idx) const {
  if (!userData_.mainData) return nullptr;
  for (const auto& manager : userData_.mainData->ManagerList)
    if (manager && manager->idx == idx) return manager;
  return nullptr;
}

const Manager_UpgradeData* ManagerSystem::GetManagerUpTd(int idx, int level) const {
  const auto* table = tables_.GetTable<Manager_Upgrade>();
  return table ? table->GetData({level, idx}) : nullptr;
}

bool ManagerSystem::IsLegend(int idx) const {
  const auto* legends = tables_.GetTable<Legendary_Manager_Info>();
  return legends && legends->GetData(idx);
}

int64_t ManagerSystem::CardsStillNeeded(int idx, int level) const {
  if (IsLegend(idx)) return SumNeededCards(tables_.GetTable<Legendary_Manager_Upgrade>(), idx, level);
  return SumNeededCards(tables_.GetTable<Manager_Upgrade>(), idx, level);
}

int ManagerSystem::GetOverCardCount(int idx, int get) const {
  auto manager = GetManagerData(idx);
  if (!manager) return -1;
  const int64_t over = int64_t{get} + manager->count.Value() - CardsStillNeeded(idx, manager->level.Value());
  return SaturatingInt(std::max<int64_t>(0, over));
}

int ManagerSystem::GetManagerOverGemPrice(int idx) const {
  int grade = 0;
  if (IsLegend(idx)) {
    grade = LegendGrade;
  } else if (const auto* info = tables_.GetTable<Manager_Info>()) {
    if (const auto* row = info->GetData(idx)) grade = row->grade();
  }
  const std::string key = "manager_gem_refund_grade" + std::to_string(grade);
  return TruncateToInt(DefineExtension::FValue(tables_.GetTable<Define>(), key));
}

}  // namespace Kestrune
