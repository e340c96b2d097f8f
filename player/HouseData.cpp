/*
 * Opens a house with one free bed, adds further beds, and leaves the choice of the next object to
 * RoomObjectList.
 */
#include "player/HouseData.h"

#include "academy/economy/StageSupportManager.h"
#include "player/RoomObjectList.h"
#include "player/SaturatingInt.h"

namespace Kestrune {

void HouseData::OpenHouse(StageSupportManager& economy) {
  isOpen.SetValue(true);
  RoomObjectList::BuyFirstObject(objDatas);
  vacancy.Clear();
  vacancy.Add(std::make_shared<engine::ObservableValue<bool>>(true));
  // Runs last, once the house is open and its first object bought.
  economy.CalculateHouseTotalReward(idx);
}

void HouseData::AddBed() {
  vacancy.Add(std::make_shared<engine::ObservableValue<bool>>(true));
  bed.SetValue(SaturatingAdd(bed.Value(), 1));
}

int HouseData::NextLockObject() const { return RoomObjectList::NextLockObject(objDatas); }

}  // namespace Kestrune
