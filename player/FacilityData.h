#pragma once

#include <memory>

#include "engine/reactive/ObservableList.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

// The slots of a room that works slot by slot (the admission office and the sorting hat), each with its level.
class FacilityData {
 public:
  using SlotLevel = std::shared_ptr<engine::ObservableValue<int>>;

  // One slot at level 1.
  FacilityData();

  // One entry per slot, each the slot's level. Rooms keep the entries they bind, so every entry is shared.
  engine::ObservableList<SlotLevel> slotLevelProp;

  // Raises the level of slot `idx` by 1; an index outside the slot list changes nothing.
  void SlotLevelUp(int idx);
  // Appends a slot at level 1.
  void AddSlot();
};

class AdmissionData : public FacilityData {};
class SortingHatData : public FacilityData {};

}  // namespace Kestrune
