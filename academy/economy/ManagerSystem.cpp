#include "academy/economy/ManagerSystem.h"

#include <algorithm>
#include <cstdint>
#include <string>

#include "core/tables/CatalogueTables.h"
#include "core/tables/DefineExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "player/LegendManagerAbilityData.h"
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

void ManagerSystem::ResetDailyLegendManagerAbility() {
  if (!userData_.mainData) return;
  const auto& abilities = userData_.mainData->LegendManagerAbilityDict;
  auto found = abilities.find(LegendManagerStat::MagicTreeAuto);
  if (found == abilities.end() || !found->second) return;
  const auto* info = tables_.GetTable<Legendary_Manager_Info>();
  const auto* upgrade = tables_.GetTable<Legendary_Manager_Upgrade>();
  if (!info || !upgrade) return;
  for (const auto& row : info->DataList()) {
    if (row->stat_type() != static_cast<int>(LegendManagerStat::MagicTreeAuto)) continue;
    auto manager = GetManagerData(row->index());
    const auto* level = manager ? upgrade->GetData({manager->level.Value(), row->index()}) : nullptr;
    if (level) found->second->count.SetValue(level->stat_value());
    return;
  }
}

void ManagerSystem::InitStageManagers() {
  curStageManagerDict.clear();
  legendDataList.clear();
  if (!userData_.mainData) return;
  auto& saved = userData_.mainData->ManagerList;
  auto recordOf = [&saved](int idx) {
    for (const auto& manager : saved)
      if (manager && manager->idx == idx) return manager;
    saved.push_back(std::make_shared<ManagerData>(idx));
    return saved.back();
  };
  if (const auto* infos = tables_.GetTable<Manager_Info>()) {
    const int stage = userData_.mainData->CurStageIdx;
    for (const auto& row : infos->DataList()) {
      auto manager = recordOf(row->index());
      if (row->stage() == stage) curStageManagerDict.emplace(row->index(), std::move(manager));
    }
  }
  if (const auto* legends = tables_.GetTable<Legendary_Manager_Info>())
    for (const auto& row : legends->DataList()) legendDataList.push_back(recordOf(row->index()));
}

}  // namespace Kestrune
