/*
 * Applies the timed rules, with each UpdateOneSeconds call working from one reading of the clock.
 * The weekly and daily instants are references into the host's data, so assigning to them updates
 * the player data directly. The first-day part depends on CheckFirstDay having run: it loads the
 * threshold index and sets isFirstDay, without which UpdateFirstDay does nothing.
 */
#include "game/TimerSystem.h"

#include "engine/base/TimeSpan.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"

namespace Kestrune {

using engine::DateTime;
using Key = Config::RecordCountKeys;

void TimerSystem::UpdateOneSeconds() {
  const DateTime now = TimeSystem::GetCurTime();

  // Nothing is called on the weekly boundary; the instant only moves on and is saved with the player data.
  DateTime& weekly = host_.WeeklyResetTime();
  if (now > weekly) weekly = ProjectUtility::GetNextResetDay(now, engine::DayOfWeek::Monday);

  // However many days were missed, one reset runs: the next instant is always the coming 09:00.
  DateTime& daily = host_.DailyResetTime();
  if (now > daily) {
    // Moved on before the reset, so the host calls in DailyReset already see the next instant.
    daily = ProjectUtility::GetNextResetTime(now, kResetHour);
    DailyReset(now);
  }

  // This instant is read by value and not moved on here: the call repeats at each step until the
  // host returns one that is not before `now`.
  if (now > host_.MarketingNextResetTime()) host_.MarketingResetCount();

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
  if (isFirstDay) host_.AddRecordCount(Key::EnterGameFirstDay, 1);
}

void TimerSystem::CheckFirstDay(DateTime curTime) {
  // The index comes from the count records, so a threshold already reported is not sent again by a
  // later run.
  logTimeIdx = host_.GetRecordCount(Key::FirstDayLogIdx);
  if (logTimeIdx < 0) logTimeIdx = 0;
  const bool withinADay = curTime - host_.FirstLoginTime() < engine::TimeSpan(1, 0, 0, 0);
  isFirstDay = withinADay && logTimeIdx < static_cast<int>(logTimeArr.size());
}

// The 24-hour limit is only tested by CheckFirstDay: a run that started on the first day keeps counting.
void TimerSystem::UpdateFirstDay(DateTime /*curTime*/) {
  if (isAppPause || !isFirstDay) return;
  if (logTimeIdx < 0 || logTimeIdx >= static_cast<int>(logTimeArr.size())) {
    isFirstDay = false;
    return;
  }
  host_.AddRecordCount(Key::FirstDayLogTime, 1);
  const int threshold = logTimeArr[static_cast<size_t>(logTimeIdx)];
  // The counter gains 1 per unpaused step and is not cleared between thresholds, so they are
  // totals: 5 minutes is reached at 300 and 10 minutes at 600, not 600 after the first.
  if (host_.GetRecordCount(Key::FirstDayLogTime) < 60 * threshold) return;
  // Sent before the index moves on: after the last threshold the index goes from 3 to 4, and
  // SendPlayNMinLog would reject it.
  SendPlayNMinLog(threshold);
  host_.AddRecordCount(Key::FirstDayLogIdx, 1);
  ++logTimeIdx;
  if (logTimeIdx >= static_cast<int>(logTimeArr.size())) isFirstDay = false;
}

void TimerSystem::SendPlayNMinLog(int time) {
  if (time <= 0 || !isFirstDay || logTimeIdx < 0 || logTimeIdx >= static_cast<int>(logTimeArr.size())) return;
  host_.AllEvent("play_" + std::to_string(time) + "min",
                 {{"lv", host_.MainFamePoint()},
                  {"no_ads", host_.NoAds() ? 1 : 0},
                  {"ads_count", host_.GetRecordCount(Key::AdWatchCount)},
                  {"inapp_count", host_.GetRecordCount(Key::BuyInAppCountTotal)},
                  {"cnt", host_.GetRecordCount(Key::EnterGameFirstDay)}});
}

}  // namespace Kestrune
