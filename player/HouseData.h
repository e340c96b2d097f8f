#pragma once

#include <memory>
#include <vector>

#include "engine/base/BigInteger.h"
#include "engine/reactive/ObservableList.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

class StageSupportManager;

// One piece of furniture of a house; level 0 means it is not bought yet.
class HouseObjectData {
 public:
  HouseObjectData(int index, int level) : Index(index), Level(level) {}
  // Row of House_Upgrade.
  int Index = 0;
  engine::ObservableValue<int> Level;
};

// A dormitory supervisor.
class SupervisorData {
 public:
  // Row of House_Supervisor.
  int idx = 0;
  engine::ObservableValue<int> level{0};
  // Kept by the economy.
  engine::ObservableValue<bool> IsMaxLevelProp{false};
};

// A dormitory house.
class HouseData {
 public:
  // An entry of a supervisor row's house list.
  int idx = 0;
  std::vector<std::shared_ptr<HouseObjectData>> objDatas;
  engine::ObservableValue<int> bed{1};
  engine::ObservableValue<int> timeLevel{1};
  engine::ObservableValue<bool> isOpen{false};
  // One entry per bed, true while the bed is free.
  engine::ObservableList<std::shared_ptr<engine::ObservableValue<bool>>> vacancy;
  // The house's reward per cycle as the economy computed it; -1 until computed.
  engine::ObservableValue<engine::BigInteger> totalReward{engine::BigInteger(-1)};
  engine::ObservableValue<bool> IsTimeLevelMaxProp{false};
  engine::ObservableValue<bool> IsBedMaxProp{false};

  // Builds the house: open, its first object bought, one free bed, and the economy's total recomputed.
  void OpenHouse(StageSupportManager& economy);
  // One more free bed.
  void AddBed();
  // The position of the first object not yet bought; the number of objects when all are bought.
  int NextLockObject() const;
};

}  // namespace Kestrune
