#pragma once

#include <memory>
#include <vector>

#include "engine/base/BigInteger.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

class Tables;

// One piece of furniture of the room; level 0 means it is not bought yet.
class StoreObjectData {
 public:
  StoreObjectData(int index, int level) : Index(index), Level(level) {}
  // Row of Store_Upgrade.
  int Index = 0;
  engine::ObservableValue<int> Level;
};

// A store of the stage.
class StoreData {
 public:
  StoreData() = default;
  // The room `idx` with one object at level 0 per Store_Upgrade row whose store_index is `idx`, in table order.
  StoreData(int idx, const Tables& tables);

  // Row of Store_Info.
  int idx = 0;
  std::vector<std::shared_ptr<StoreObjectData>> objDatas;
  engine::ObservableValue<int> payLevel{1};
  engine::ObservableValue<int> viewLevel{1};
  engine::ObservableValue<bool> isOpen{false};
  // Takings waiting to be collected.
  engine::ObservableValue<engine::BigInteger> money{engine::BigInteger(0)};
  // The room's reward as the economy computed it; -1 until computed.
  engine::ObservableValue<engine::BigInteger> totalReward{engine::BigInteger(-1)};

  // Builds the room: open, and its first object bought.
  void Open();
  // The position of the first object not yet bought; the number of objects when all are bought.
  int NextLockObject() const;
};

}  // namespace Kestrune
