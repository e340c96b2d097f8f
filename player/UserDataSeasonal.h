#pragma once

#include <memory>
#include <vector>

#include "engine/base/DateTime.h"
#include "engine/math/Vector.h"
#include "player/IUserDataMode.h"
#include "player/SeasonalStageData.h"

namespace Kestrune {

// The root record of the seasonal mode. A load replaces it whole, so it is held through a shared pointer.
class UserDataSeasonal : public IUserDataMode {
 public:
  // How many milestone steps the history lists keep.
  static constexpr size_t LastListLimit = 5;

  // Theme of the running event; -1 when none.
  int themeIdx = -1;
  // Position of the next theme in the rotation.
  int themeIter = 0;
  // The last moment spent in the seasonal mode.
  engine::DateTime LastLoginTime;
  // Events started so far.
  int count = 0;
  engine::DateTime startDate;
  engine::DateTime endDate;
  // Theme of the previous event, whose last reward may still be collected.
  int lastThemeIdx = -1;
  // The last milestone steps reached and rewarded: x the theme, y the step, oldest first.
  std::vector<engine::Vector2Int> lastStepList;
  std::vector<engine::Vector2Int> lastRewardList;
  // The running event's stage; null until an event is entered.
  std::shared_ptr<SeasonalStageData> StageData;

  // Keep (themeIdx, step) as the newest entry; the oldest leaves beyond LastListLimit.
  void SaveLastStep(int step, int themeIdx);
  void SaveLastReward(int step, int themeIdx);
};

}  // namespace Kestrune
