#include "player/FacilityData.h"

#include "engine/reactive/CoreBlocks.h"
#include "player/SaturatingInt.h"

namespace Kestrune {

FacilityData::FacilityData() { AddSlot(); }

void FacilityData::SlotLevelUp(int idx) {
  if (idx < 0 || idx >= slotLevelProp.Count()) return;
  auto& level = *slotLevelProp[idx];
  level.SetValue(SaturatingAdd(level.Value(), 1));
}

void FacilityData::AddSlot() { slotLevelProp.Add(engine::MakePooledShared<engine::ObservableValue<int>>(1)); }

}  // namespace Kestrune
