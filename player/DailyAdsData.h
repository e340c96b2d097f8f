#pragma once

#include "core/config/Config.h"
#include "engine/base/DateTime.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

class MagicStoneSystem;
class Tables;

// A limited action that refills after a wait or at the daily reset (an advertisement for gems, the free box,
// minigame offers). It counts either up towards maxCount (dir above 0) or down towards 0 (dir 0 or below); free
// uses are spent before the counter is touched. Times are the game clock.
class DailyAdsData {
 public:
  DailyAdsData() = default;
  DailyAdsData(Config::DailyAdsKeys idx, int max, int chargeDir, int coolTimeSec, int free);
  void Init(Config::DailyAdsKeys idx, int max, int chargeDir, int coolTimeSec, int free);

  Config::DailyAdsKeys index{};
  int maxCount = 0;
  engine::ObservableValue<int> curCount{0};
  // End of the current wait; the zero date when there is none.
  engine::DateTime nextTime;
  // Seconds to wait after a use.
  int coolTime = 0;
  engine::ObservableValue<int> freeCount{0};
  int maxFreeCount = 0;
  int dir = 1;

  // Spends one use: a free one when there is one, else a count, starting the wait (or, once the counter is
  // spent, waiting for the next 09:00).
  void UseCount(const Tables& tables, const MagicStoneSystem& magicStone);
  // The free box only: its wait becomes the Define "freebox_cooltime" less the Main_Time_FreeBox ability's
  // percentage of it, and a running wait longer than that is cut to it.
  void RefreshCoolTime(const Tables& tables, const MagicStoneSystem& magicStone);
  bool IsCoolTime() const;
  void Reset();
  bool IsFreeCount() const { return freeCount.Value() > 0; }
  // Whole seconds until nextTime (negative once passed); 0 while there is no wait.
  int GetRemainTime() const;
  bool IsEnable() const;
  // Extra uses (or fewer); the count stops at the 32-bit limits.
  void AddCount(int count);
};

}  // namespace Kestrune
