#pragma once

#include <memory>
#include <vector>

#include "engine/base/BigInteger.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

class Tables;

// One piece of furniture of the room; level 0 means it is not bought yet.
class CaferetiaObjectData {
 public:
  CaferetiaObjectData(int index, int level) : Index(index), Level(level) {}
  // Row of Cafeteria_Upgrade.
  int Index = 0;
  engine::ObservableValue<int> Level;
};

// A cafeteria of the stage.
class CafeteriaData {
 public:
  CafeteriaData() = default;
  // The room `idx` with one object at level 0 per Cafeteria_Upgrade row whose cafeteria_index is `idx`, in table order.
  CafeteriaData(int idx, const Tables& tables);

  // Row of Cafeteria_Info.
  int idx = 0;
  std::vector<std::shared_ptr<CaferetiaObjectData>> objDatas;
  engine::ObservableValue<int> tablelevel{1};
  engine::ObservableValue<int> timeLevel{1};
  engine::ObservableValue<bool> isOpen{false};
  // The room's reward as the economy computed it; -1 until computed.
  engine::ObservableValue<engine::BigInteger> totalReward{engine::BigInteger(-1)};

  // Builds the room: open, and its first object bought.
  void Open();
  // One more table level.
  void AddTable();
  // The position of the first object not yet bought; the number of objects when all are bought.
  int NextLockObject() const;
};

}  // namespace Kestrune
