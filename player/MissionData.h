#pragma once

#include "engine/base/BigInteger.h"
#include "engine/base/DateTime.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

// One mission slot of the stage, or the content mission.
class MissionData {
 public:
  // Order and type of the active mission; -1 when none.
  engine::ObservableValue<int> activeOrder{-1};
  engine::ObservableValue<int> activeType{-1};
  engine::ObservableValue<engine::BigInteger> activeValue{engine::BigInteger(0)};
  engine::DateTime activeStartTime;
};

}  // namespace Kestrune
