/*
 * Starts a one-time event: its index, step flags and entry counters.
 */
#include "player/OneTimeEventSaveData.h"

#include "core/tables/CatalogueTables.h"
#include "core/tables/Tables.h"

namespace Kestrune {

void OneTimeEventSaveData::CreateNew(int idx, const Tables& tables) {
  Idx = idx;
  const auto* rewards = tables.GetTable<Onetime_Event_Reward>();
  const size_t steps = rewards ? rewards->DataList().size() : 0;
  // With three rows the flags added are true, false, false.
  for (size_t i = 0; i < steps; ++i) GetStepReward.push_back(i == 0);
  isFirstOpen = false;
  enterCount = 0;
}

}  // namespace Kestrune
