#pragma once

#include "engine/base/Signal.h"

namespace Kestrune {

// The badge hub: the red dots that tell the player where something can be done. So far only the refresh
// requests; the badges themselves come with the HUD.
class GameNotificationSystem {
 public:
  // Badge categories, numbers as stored.
  enum class NotificationCategory {
    None = -1,
    EnableHouseObjectPurchase = 0,
    EnableCafeteriaObjectPurchase = 1,
    ClearMission = 2,
    EnableMagicStoneStatueUpgrade = 3,
    DisableBooster = 4,
    EnableLibraryObjectPurchase = 5,
    StudentLevelUpEach = 6,
    StudentLevelUpAll = 7,
    ManagerLevelUpEach = 8,
    ManagerLevelUpAll = 9,
    GetNewStudent = 10,
    StudentLevelRewardEach = 11,
    StudentLevelRewardAll = 12,
    EnableMagicStoneAbilityUpgrade = 13,
    EnableFreeBox = 14,
    EnableAdsBox = 15,
    PiggyBankFull = 16,
    GetOneTimeReward = 17,
    EnableAdsGem = 18,
    EnablePassReward = 19,
    EnablePassMission = 20,
    EnableHallow = 21,
    EnableAttPackReward = 22,
    EnableStoreObjectPurchase = 23,
    EnableStageMove = 24,
    LegendManagerOpen = 25,
    LegendManagerLevelUpAll = 26,
    HavePost = 27,
    EnableOneTimeReward = 28,
    SFacilityLevel = 29,
    SEnableFreeAdsBox = 30,
    SFacilityUpgrade = 31,
    SManagerLevelUpEach = 32,
    SManagerHasCardEach = 33,
    SFacilityHasCardEach = 34,
    EnableFreeGem = 35,
    EnableOnePlusSix = 36,
    EnableStep = 37,
    AttendanceNewReward = 38,
    EnableSpellPassReward = 39,
    EnableThemePack = 40,
    ManagerOpen = 41,
    CanUseMagicStone = 42,
    ClearMinigameMission = 43,
    AchieveTrophy = 44,
    TrophyLevelUpEach = 45,
    MiniGameTicketAds = 46,
    Freecash = 47,
    EnableMiniGameEndless = 48,
  };

  // Recomputes the badges of one category; `index` -1 recomputes the whole category.
  void UpdateNotification(NotificationCategory category, int index);
  // Builds every badge; the badges come with the HUD, so there is nothing to build yet.
  void Create() {}

  // Told of every refresh request, in order.
  engine::Signal<NotificationCategory, int> OnUpdateNotification;
};

}  // namespace Kestrune
