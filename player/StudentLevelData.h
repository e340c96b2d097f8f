#pragma once

#include "engine/reactive/ObservableList.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

// The level progress of one kind of student.
class StudentLevelData {
 public:
  int idx = 0;
  engine::ObservableValue<int> exp{0};
  // The levels whose reward was collected.
  engine::ObservableList<int> rewardList;
};

}  // namespace Kestrune
