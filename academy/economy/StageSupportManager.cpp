#include "academy/economy/StageSupportManager.h"

#include "core/tables/CatalogueTables.h"
#include "core/tables/Tables.h"
#include "player/StageData.h"

namespace Kestrune {

StageSupportManager::StageSupportManager(const Tables& tables, CurrentStage currentStage)
    : tables_(tables), currentStage_(std::move(currentStage)) {}

void StageSupportManager::CalculateHouseTotalReward(int houseIdx) {
  std::shared_ptr<StageData> stage = currentStage_ ? currentStage_() : nullptr;
  std::shared_ptr<HouseData> house = stage ? stage->GetHouseData(houseIdx) : nullptr;
  if (!house) return;
  engine::BigInteger sum(0);
  for (const auto& obj : house->objDatas) {
    if (obj->Level.Value() < 1) break;
    sum += GetHouseObjectRewardLevel(houseIdx, obj->Index, obj->Level.Value());
  }
  house->totalReward.SetValue(std::move(sum));
}

engine::BigInteger StageSupportManager::GetHouseObjectRewardLevel(int houseIdx, int objIdx, int level) const {
  const auto* upgrades = tables_.GetTable<House_Upgrade>();
  if (!upgrades || level < 1) return 0;
  for (const auto& row : upgrades->DataList()) {
    if (row->house_index() != houseIdx || row->index() != objIdx) continue;
    const auto& income = row->income_gold();
    if (level > row->max_level() || static_cast<size_t>(level) > income.size()) return 0;
    return income[static_cast<size_t>(level) - 1];
  }
  return 0;
}

}  // namespace Kestrune
