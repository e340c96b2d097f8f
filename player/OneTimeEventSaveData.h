#pragma once

#include <vector>

#include "engine/base/DateTime.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

class Tables;

// One one-time point event.
class OneTimeEventSaveData {
 public:
  int Idx = 0;
  engine::ObservableValue<int> Level{0};
  // Points towards the next level.
  engine::ObservableValue<int> Point{0};
  // Points collected and not yet counted in.
  engine::ObservableValue<int> SavePoint{0};
  // Per step: its reward was collected.
  std::vector<bool> GetStepReward;
  bool isFirstOpen = false;
  int enterCount = 0;
  engine::DateTime EndDate;
  // Row of the event's design table.
  int TableDataIndex = 0;
  // The manager the player chose as the prize.
  int ManagerIndex = 0;

  // A fresh event `idx`: one flag per Onetime_Event_Reward row, the first set (the first step has nothing to
  // collect).
  void CreateNew(int idx, const Tables& tables);
};

}  // namespace Kestrune
