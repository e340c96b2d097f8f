#pragma once

#include "engine/base/BigInteger.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

// One trophy of the player.
class TrophyData {
 public:
  int Idx = 0;
  engine::ObservableValue<int> Level{0};
  // Progress towards the next level.
  engine::ObservableValue<engine::BigInteger> Achievevalue{engine::BigInteger(0)};
  // A stored flag; the trophy system counts a level-0 trophy with it set as achieved.
  bool Ischecked = false;
};

}  // namespace Kestrune
