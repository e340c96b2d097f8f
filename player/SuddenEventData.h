#pragma once

#include <vector>

#include "core/config/Config.h"

namespace Kestrune {

// The stage's sudden event.
class SuddenEventData {
 public:
  bool isActive = false;
  // The previous event's index.
  int lastIndex = -1;
  std::vector<Config::RewardInfo> rewardList;
  // Seconds left.
  int remainTime = 0;
  int index = 0;
  // Fame range of a fame event.
  int targetFameMin = 0;
  int targetFameMax = 0;
  // The reward may be collected.
  bool getRewardTime = false;
  bool isAccept = false;
  // The player's rank in a competition event.
  int rank = 0;

  // Ends the current event; the previous event's index and the fame range stay.
  void ResetData();
};

}  // namespace Kestrune
