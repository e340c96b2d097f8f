#include "progression/MissionSystem.h"

#include <algorithm>

#include "core/tables/MissionTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "ui/HudMissionButton.h"

namespace Kestrune {

void MissionSystem::AddMissionButton(HudMissionButton* button) {
  if (!button) return;
  std::erase_if(missionBtnList, [](const engine::Ref<HudMissionButton>& entry) { return !entry; });
  for (const auto& entry : missionBtnList)
    if (entry.Get() == button) return;
  missionBtnList.emplace_back(button);
}

void MissionSystem::RemoveMissionButton(const HudMissionButton* button) {
  std::erase_if(missionBtnList, [button](const engine::Ref<HudMissionButton>& entry) {
    return !entry || entry.Get() == button;
  });
}

bool MissionSystem::IsActivePromoteMission(int index, const Mission_DataData*& data) const {
  data = nullptr;
  const Tables* tables = Tables::Instance();
  const Student_Category* categories = tables ? tables->GetTable<Student_Category>() : nullptr;
  for (size_t slot = 0; slot < missionQueue.size(); ++slot) {
    if (missionQueue[slot].empty() || IsClear[slot].Value()) continue;
    const Mission_DataData* row = missionQueue[slot].front();
    if (!row) continue;
    bool concerns = false;
    switch (static_cast<MissionType>(row->mission_type())) {
      case MissionType::StudentPromote:
      case MissionType::StudentPromoteField: {
        const Student_CategoryData* grade = categories ? categories->GetData(row->mission_object_index()) : nullptr;
        concerns = grade && grade->change_location_type() == 2 && grade->change_location() == index;
        break;
      }
      case MissionType::PromoteTime:
      case MissionType::PromotePerson:
      case MissionType::PromoteFieldTime: concerns = row->mission_object_index() == index; break;
      default: break;
    }
    if (concerns) {
      data = row;
      return true;
    }
  }
  return false;
}

bool MissionSystem::IsActiveRecruitMission(const Mission_DataData*& data) const {
  data = nullptr;
  for (size_t slot = 0; slot < missionQueue.size(); ++slot) {
    if (missionQueue[slot].empty() || IsClear[slot].Value()) continue;
    const Mission_DataData* row = missionQueue[slot].front();
    if (!row) continue;
    const auto type = static_cast<MissionType>(row->mission_type());
    if (type == MissionType::MarketingCount || type == MissionType::RecruitUpgrade) {
      data = row;
      return true;
    }
  }
  return false;
}

}  // namespace Kestrune
