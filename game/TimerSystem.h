#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/config/Config.h"
#include "engine/base/DateTime.h"

namespace Kestrune {

// The once-a-second rules of the game clock: the weekly and daily resets at 09:00 local time, the marketing
// counters, the first-day play-time events and a stale tutorial flag. The game root calls UpdateOneSeconds once
// per game second.
class TimerSystem {
 public:
  // Badge categories refreshed by the daily reset, by their stored numbers
  // (GameNotificationSystem::NotificationCategory).
  enum class Badge : int {
    EnableFreeBox = 14,
    EnableAdsBox = 15,
    EnableAdsGem = 18,
    EnableAttPackReward = 22,
    SEnableFreeAdsBox = 30,
    EnableFreeGem = 35,
  };
  using EventParameters = std::vector<std::pair<std::string, int64_t>>;

  // What the step reaches in the rest of the game: the player data and the systems the resets call. The game
  // root implements it.
  class Host {
   public:
    virtual ~Host() = default;

    // Player data (UserDataSystem): the next daily and weekly resets (0 for a new player), the first login, the
    // count records.
    virtual engine::DateTime& DailyResetTime() = 0;
    virtual engine::DateTime& WeeklyResetTime() = 0;
    virtual engine::DateTime FirstLoginTime() = 0;
    virtual int GetRecordCount(Config::RecordCountKeys idx) = 0;
    virtual void AddRecordCount(Config::RecordCountKeys idx, int count) = 0;
    // The main stage: its marketing record's next reset, and its fame points.
    virtual engine::DateTime MarketingNextResetTime() = 0;
    virtual int MainFamePoint() = 0;
    // ShopSystem.NoAds.
    virtual bool NoAds() = 0;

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
    // KrAnalyticsProp.AllEvent with IngameEventType.None and the integer parameters in this order.
    virtual void AllEvent(const std::string& eventName, const EventParameters& parameters) = 0;
  };

  static constexpr int kResetHour = 9;

  // `host` must outlive the system.
  explicit TimerSystem(Host& host) : host_(host) {}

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

  Host& host_;
};

}  // namespace Kestrune
