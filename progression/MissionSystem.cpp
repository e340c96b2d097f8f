#include "progression/MissionSystem.h"

#include <algorithm>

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

}  // namespace Kestrune
