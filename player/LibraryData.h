#pragma once

#include <memory>
#include <vector>

#include "engine/base/BigInteger.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

class Tables;

// One piece of furniture of the room; level 0 means it is not bought yet.
class LibraryObjectData {
 public:
  LibraryObjectData(int index, int level) : Index(index), Level(level) {}
  // Row of Library_Upgrade.
  int Index = 0;
  engine::ObservableValue<int> Level;
};

// A library of the stage.
class LibraryData {
 public:
  LibraryData() = default;
  // The room `idx` with one object at level 0 per Library_Upgrade row whose library_index is `idx`, in table order.
  LibraryData(int idx, const Tables& tables);

  // Row of Library_Info.
  int idx = 0;
  std::vector<std::shared_ptr<LibraryObjectData>> objDatas;
  engine::ObservableValue<int> seatlevel{1};
  engine::ObservableValue<int> timeLevel{1};
  engine::ObservableValue<bool> isOpen{false};
  // The room's reward as the economy computed it; -1 until computed.
  engine::ObservableValue<engine::BigInteger> totalReward{engine::BigInteger(-1)};

  // Builds the room: open, and its first object bought.
  void Open();
  // One more seat level.
  void AddSeat();
  // The position of the first object not yet bought; the number of objects when all are bought.
  int NextLockObject() const;
};

}  // namespace Kestrune
