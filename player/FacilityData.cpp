#include "player/FacilityData.h"

#include <vector>

#include "engine/reactive/CoreBlocks.h"
#include "player/SaturatingInt.h"

namespace Kestrune {

namespace {
// The list a new record starts with, made whole: a load makes two such records every time, and the list's add
// (its checks and notices) is for a list someone may be watching.
std::vector<FacilityData::SlotLevel> OneSlot() {
  std::vector<FacilityData::SlotLevel> slots;
  slots.reserve(1);
  slots.push_back(engine::MakePooledShared<engine::ObservableValue<int>>(1));
  return slots;
}
}  // namespace

FacilityData::FacilityData() : slotLevelProp(OneSlot()) {}

void FacilityData::SlotLevelUp(int idx) {
  if (idx < 0 || idx >= slotLevelProp.Count()) return;
  auto& level = *slotLevelProp[idx];
  level.SetValue(SaturatingAdd(level.Value(), 1));
}

void FacilityData::AddSlot() { slotLevelProp.Add(engine::MakePooledShared<engine::ObservableValue<int>>(1)); }

}  // namespace Kestrune
