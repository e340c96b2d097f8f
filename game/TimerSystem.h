#pragma once

#include <array>

#include "engine/base/DateTime.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

class UserDataSystem;

// The once-a-second rules of the game clock: the weekly and daily resets at 09:00 local time, the marketing
// counters, the first-day play-time events and a stale tutorial flag. The game root calls UpdateOneSeconds once
// per game second.
class TimerSystem {
 public:
  using Badge = GameNotificationSystem::NotificationCategory;

  // The systems the resets call and the two states they read, as the game root reaches them; the root
  // implements it.
  class Host {
   public:
    virtual ~Host() = default;

    // The daily reset, called in this order.
    virtual void ShopDailyReset() = 0;                             // ShopSystem.DailyReset
    virtual void ResetDailyLegendManagerAbility() = 0;             // ManagerSystem
    virtual void CheckAttendanceRewardTime() = 0;                  // ShopSystem
    virtual void CheckStepPackageReset(engine::DateTime now) = 0;  // ShopSystem
    virtual void ResetReddotAbility() = 0;                         // MagicStoneSystem
    virtual void ResetSeasonalNoAds() = 0;                         // SeasonalSystem
    virtual void UpdateNotification(Badge category, int index) = 0;  // GameNotificationSystem
    virtual void PiggyBankDailyReset() = 0;
    virtual void SuddenEventDailyReset() = 0;
    virtual void MagicTreeDailyReset() = 0;
    virtual void MiniGameDailyReset() = 0;
    virtual void TrophyDailyReset() = 0;
    virtual void SeasonalDailyReset() = 0;

    virtual void MarketingResetCount() = 0;  // MarketingSystem.ResetCount
    // TutorialSystem.isRunTutorial and TutorialSystem.IsActive.
    virtual bool IsRunTutorial() = 0;
    virtual void SetRunTutorial(bool running) = 0;
    virtual bool IsTutorialActive(int key) = 0;
    // ShopSystem.NoAds.
    virtual bool NoAds() = 0;
  };

  static constexpr int kResetHour = 9;

  // Both must outlive the system.
  TimerSystem(UserDataSystem& userData, Host& host) : userData_(userData), host_(host) {}

  bool isFirstDay = false;
  // Written by the root's pause handler: true on pause, false on resume.
  bool isAppPause = false;
  // Play-time thresholds in minutes.
  std::array<int, 4> logTimeArr = {5, 10, 20, 40};
  int logTimeIdx = 0;

  // The per-second step, with the game clock read once.
  void UpdateOneSeconds();
  // At every initialisation of the game systems: CheckFirstDay(now), counting a start on the first day.
  void CheckFirstDay();
  void CheckFirstDay(engine::DateTime curTime);
  void UpdateFirstDay(engine::DateTime curTime);
  // Sends "play_{0}min" for a threshold in minutes.
  void SendPlayNMinLog(int time);

 private:
  void DailyReset(engine::DateTime now);

  UserDataSystem& userData_;
  Host& host_;
};

}  // namespace Kestrune
