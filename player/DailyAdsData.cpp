/*
 * Counts the uses of a limited action and works out when the next one is allowed. UseCount moves
 * the counter by dir and sets nextTime, which IsCoolTime, GetRemainTime and IsEnable read against
 * the game clock. Reset clears the wait and refills both counters.
 */
#include "player/DailyAdsData.h"

#include "academy/economy/MagicStoneSystem.h"
#include "core/tables/Define.h"
#include "core/tables/Tables.h"
#include "engine/base/TimeSpan.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/SaturatingInt.h"

namespace Kestrune {

DailyAdsData::DailyAdsData(Config::DailyAdsKeys idx, int max, int chargeDir, int coolTimeSec, int free) {
  Init(idx, max, chargeDir, coolTimeSec, free);
}

void DailyAdsData::Init(Config::DailyAdsKeys idx, int max, int chargeDir, int coolTimeSec, int free) {
  index = idx;
  maxCount = max;
  dir = chargeDir;
  coolTime = coolTimeSec;
  // Counting down starts full and counting up starts at zero: with a max of 3, dir -1 runs 3, 2,
  // 1, 0 and dir 1 runs 0, 1, 2, 3.
  curCount.SetValue(chargeDir <= 0 ? max : 0);
  maxFreeCount = free;
  freeCount.SetValue(free);
}

void DailyAdsData::UseCount(const Tables& tables, const MagicStoneSystem& magicStone) {
  if (freeCount.Value() >= 1) {
    freeCount.SetValue(freeCount.Value() - 1);
    return;
  }
  const int next = SaturatingAdd(curCount.Value(), dir);
  // Must come before the branches below, which add coolTime to the current time.
  RefreshCoolTime(tables, magicStone);
  const engine::DateTime now = TimeSystem::GetCurTime();
  const engine::DateTime nextReset = ProjectUtility::GetNextResetTime(now, 9);
  if (dir < 0 && next < 1) {
    // Set before curCount, here and in each branch, because the count's listeners run on the
    // change and ask IsCoolTime.
    nextTime = nextReset;
    curCount.SetValue(0);
  } else if (dir <= 0) {
    nextTime = now.AddSeconds(coolTime);
    curCount.SetValue(next);
  } else if (next < maxCount) {
    nextTime = now.AddSeconds(coolTime);
    curCount.SetValue(next);
  } else {
    nextTime = nextReset;
    curCount.SetValue(maxCount);
  }
}

void DailyAdsData::RefreshCoolTime(const Tables& tables, const MagicStoneSystem& magicStone) {
  if (index != Config::DailyAdsKeys::MainShopFreeBox) return;
  const auto* define = tables.GetTable<Define>();
  const auto* row = define ? define->GetData("freebox_cooltime") : nullptr;
  const int64_t v = row ? row->value() : 0;
  const int64_t a = magicStone.GetValueAbility(AbilityType::Main_Time_FreeBox, false);
  // A base of 3600 seconds with an ability of 25 gives 3600 - 900 = 2700.
  coolTime = SaturatingInt(v - a * v / 100);
  const engine::DateTime now = TimeSystem::GetCurTime();
  if (nextTime - now > engine::TimeSpan::FromSeconds(coolTime)) nextTime = now.AddSeconds(coolTime);
}

bool DailyAdsData::IsCoolTime() const { return TimeSystem::GetCurTime() < nextTime; }

void DailyAdsData::Reset() {
  nextTime = engine::DateTime();
  curCount.SetValue(dir <= 0 ? maxCount : 0);
  freeCount.SetValue(maxFreeCount);
}

int DailyAdsData::GetRemainTime() const {
  // The zero date would otherwise give a huge negative number.
  if (nextTime.Ticks() == 0) return 0;
  return WholeSeconds(nextTime - TimeSystem::GetCurTime());
}

bool DailyAdsData::IsEnable() const {
  if (IsCoolTime()) return false;
  return dir <= 0 ? curCount.Value() > 0 : curCount.Value() < maxCount;
}

void DailyAdsData::AddCount(int count) { curCount.SetValue(SaturatingAdd(curCount.Value(), count)); }

}  // namespace Kestrune
