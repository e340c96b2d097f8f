#pragma once

#include <memory>
#include <vector>

#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

// A class room of the stage.
class ClassData {
 public:
  // Row of Class_Info: the stage number times 100 plus the room's number.
  int idx = 0;
  engine::ObservableValue<bool> isOpen{false};
  // The step, seat and time levels, in that order (Config::ClassLevelIndexStep, ...Seat, ...Time).
  std::vector<std::shared_ptr<engine::ObservableValue<int>>> levelProp;
  engine::ObservableValue<int> symbolLevel{0};
  // The study-success percentage the economy computed, 0 to 100; -1 until it is computed.
  engine::ObservableValue<int> successProp{-1};
};

// A promotion room of the stage.
class PromoteData {
 public:
  // Row of Student_Promote.
  int idx = 0;
  // The time level and the person level, in that order.
  std::vector<std::shared_ptr<engine::ObservableValue<int>>> levelProp;
};

}  // namespace Kestrune
