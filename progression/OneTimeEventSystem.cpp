#include "progression/OneTimeEventSystem.h"

#include "core/tables/MissionTables.h"
#include "game/TimeSystem.h"

namespace Kestrune {

bool OneTimeEventSystem::IsEnableEnter() const {
  return CurEvent && CurUserData && TimeSystem::GetCurTime() < endDate && !isAllRewarded;
}

bool OneTimeEventSystem::IsAllRewarded() const {
  if (!CurEvent || !CurUserData) return false;
  for (bool taken : CurUserData->GetStepReward)
    if (!taken) return false;
  return true;
}

bool OneTimeEventSystem::IsEnableReward() const {
  if (!IsEnableEnter() || IsAllRewarded()) return false;
  const OneTimeEventSaveData& user = *CurUserData;
  const int level = user.Level.Value();
  if (auto it = CurRewardDict.find(level); it != CurRewardDict.end() && it->second &&
                                           user.SavePoint.Value() + user.Point.Value() >= it->second->mission_count())
    return true;
  // Flag 0 is always set, so the search starts at the first step.
  const std::vector<bool>& steps = user.GetStepReward;
  for (size_t i = 1; i < steps.size(); ++i)
    if (!steps[i] && level >= static_cast<int>(i) && steps[i - 1]) return true;
  return false;
}

}  // namespace Kestrune
