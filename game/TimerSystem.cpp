#include "game/TimerSystem.h"

#include <cstdint>
#include <string>

#include "engine/base/TimeSpan.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/MarketingData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"

namespace Kestrune {

using engine::DateTime;
using Key = Config::RecordCountKeys;

namespace {

StageData* MainStage(const UserDataSystem& user) {
  return user.mainData ? user.mainData->StageData.get() : nullptr;
}

}  // namespace

void TimerSystem::UpdateOneSeconds() {
  const DateTime now = TimeSystem::GetCurTime();

  // Nothing is called on the weekly boundary; the instant only moves on and is saved with the player data.
  if (now > userData_.WeeklyResetTime)
    userData_.WeeklyResetTime = ProjectUtility::GetNextResetDay(now, engine::DayOfWeek::Monday);

  // However many days were missed, one reset runs: the next instant is always the coming 09:00.
  if (now > userData_.DailyResetTime) {
    userData_.DailyResetTime = ProjectUtility::GetNextResetTime(now, kResetHour);
    DailyReset(now);
  }

  // Without a main stage there are no marketing counters to reset.
  const StageData* stage = MainStage(userData_);
  if (stage && stage->MarketingData && now > stage->MarketingData->nextResetTime) host_.MarketingResetCount();

  UpdateFirstDay(now);

  if (host_.IsRunTutorial() && !host_.IsTutorialActive(-1)) host_.SetRunTutorial(false);
}

void TimerSystem::DailyReset(DateTime now) {
  host_.ShopDailyReset();
  host_.ResetDailyLegendManagerAbility();
  host_.CheckAttendanceRewardTime();
  host_.CheckStepPackageReset(now);
  host_.ResetReddotAbility();
  host_.ResetSeasonalNoAds();
  for (Badge badge : {Badge::EnableFreeBox, Badge::EnableAdsBox, Badge::EnableAdsGem, Badge::EnableFreeGem,
                      Badge::SEnableFreeAdsBox})
    host_.UpdateNotification(badge, -1);
  host_.PiggyBankDailyReset();
  host_.UpdateNotification(Badge::EnableAttPackReward, -1);
  host_.SuddenEventDailyReset();
  host_.MagicTreeDailyReset();
  host_.MiniGameDailyReset();
  host_.TrophyDailyReset();
  host_.SeasonalDailyReset();
}

void TimerSystem::CheckFirstDay() {
  CheckFirstDay(TimeSystem::GetCurTime());
  if (isFirstDay) userData_.AddRecordCount(Key::EnterGameFirstDay, 1);
}

void TimerSystem::CheckFirstDay(DateTime curTime) {
  logTimeIdx = userData_.GetRecordCount(Key::FirstDayLogIdx);
  if (logTimeIdx < 0) logTimeIdx = 0;
  const bool withinADay = curTime - userData_.FirstLoginTime < engine::TimeSpan(1, 0, 0, 0);
  isFirstDay = withinADay && logTimeIdx < static_cast<int>(logTimeArr.size());
}

// The 24-hour limit is only tested by CheckFirstDay: a run that started on the first day keeps counting.
void TimerSystem::UpdateFirstDay(DateTime /*curTime*/) {
  if (isAppPause || !isFirstDay) return;
  if (logTimeIdx < 0 || logTimeIdx >= static_cast<int>(logTimeArr.size())) {
    isFirstDay = false;
    return;
  }
  userData_.AddRecordCount(Key::FirstDayLogTime, 1);
  const int threshold = logTimeArr[static_cast<size_t>(logTimeIdx)];
  if (userData_.GetRecordCount(Key::FirstDayLogTime) < 60 * threshold) return;
  SendPlayNMinLog(threshold);
  userData_.AddRecordCount(Key::FirstDayLogIdx, 1);
  ++logTimeIdx;
  if (logTimeIdx >= static_cast<int>(logTimeArr.size())) isFirstDay = false;
}

void TimerSystem::SendPlayNMinLog(int time) {
  if (time <= 0 || !isFirstDay || logTimeIdx < 0 || logTimeIdx >= static_cast<int>(logTimeArr.size())) return;
  const StageData* stage = MainStage(userData_);
  KrAnalyticsProp::AllEvent(IngameEventType::None, "play_" + std::to_string(time) + "min",
                            {KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}),
                             KrParameter("no_ads", int64_t{host_.NoAds() ? 1 : 0}),
                             KrParameter("ads_count", int64_t{userData_.GetRecordCount(Key::AdWatchCount)}),
                             KrParameter("inapp_count", int64_t{userData_.GetRecordCount(Key::BuyInAppCountTotal)}),
                             KrParameter("cnt", int64_t{userData_.GetRecordCount(Key::EnterGameFirstDay)})});
}

}  // namespace Kestrune
