/*
 * Returns the event to idle; index becomes -1, not its declared 0.
 */
#include "player/SuddenEventData.h"

namespace Kestrune {

void SuddenEventData::ResetData() {
  isActive = false;
  getRewardTime = false;
  isAccept = false;
  remainTime = 0;
  index = -1;
  rewardList.clear();
  rank = 0;
}

}  // namespace Kestrune
