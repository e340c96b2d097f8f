#pragma once

#include <functional>
#include <map>
#include <memory>
#include <tuple>
#include <utility>
#include <vector>

#include "engine/base/Signal.h"
#include "engine/reactive/ObservableDictionary.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"
#include "game/GameType.h"

namespace Kestrune {

class FreecashSystem;
class MagicStoneSystem;
class ManagerSystem;
class MissionSystem;
class OneTimeEventSystem;
class PassSystem;
class PiggyBankSystem;
class SeasonalSystem;
class ShopSystem;
class StudentLevelData;
class Tables;
class TrophySystem;
class UserDataSystem;

// The badge hub: the red dots that tell the player where something can be done. Every fact is an entry with an
// observable flag; the red-dot widgets bind to entries and the other systems ask for a refresh after they changed what
// a badge depends on.
class GameNotificationSystem {
 public:
  // Stored on every entry; nothing reads it.
  enum class NotificationType : int32_t { Once = 0, Passive = 1 };

  // Badge categories, numbers as stored (scenes lay widgets out by number).
  enum class NotificationCategory : int32_t {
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
  static constexpr int FirstCategory = -1;
  static constexpr int LastCategory = 48;
  // Whether a number read from a layout names a category.
  static bool IsCategory(int value) { return value >= FirstCategory && value <= LastCategory; }

  // One badge entry, shared between the hub and every widget bound to it.
  class NotificationData {
   public:
    NotificationType type = NotificationType::Once;
    NotificationCategory category = NotificationCategory::EnableHouseObjectPurchase;
    int targetIdx = -1;
    int targetSubIdx = -1;
    engine::ObservableValue<bool> on{false};
    // Beside the dot; only the minigame missions count.
    engine::ObservableValue<int> onCount{0};
  };
  using DataPtr = std::shared_ptr<NotificationData>;
  using DataList = std::vector<DataPtr>;
  // A category's list is shared, so whoever holds it sees the entries appended later.
  using Notifications = engine::ObservableDictionary<NotificationCategory, std::shared_ptr<DataList>>;
  using AddEvent = engine::DictionaryAddEvent<NotificationCategory, std::shared_ptr<DataList>>;

  // What Create reads. Create() takes it from the game root; a null system leaves its entries and triggers out.
  struct Sources {
    const Kestrune::Tables* tables = nullptr;
    UserDataSystem* userData = nullptr;
    Kestrune::ManagerSystem* managers = nullptr;
    Kestrune::TrophySystem* trophies = nullptr;
    // Answers the magic-stone page's badge (category 13).
    Kestrune::MagicStoneSystem* magicStones = nullptr;
    Kestrune::MissionSystem* missions = nullptr;
    Kestrune::ShopSystem* shop = nullptr;
    Kestrune::PiggyBankSystem* piggyBank = nullptr;
    Kestrune::PassSystem* pass = nullptr;
    Kestrune::OneTimeEventSystem* oneTimeEvent = nullptr;
    Kestrune::SeasonalSystem* seasonal = nullptr;
    Kestrune::FreecashSystem* freecash = nullptr;
    GameType gameType = GameType::None;
    // The current stage's object rows of 0, 1, 5 and 23 as (facility index, object index), in build order.
    std::function<std::vector<std::pair<int, int>>(NotificationCategory)> stageObjects;
  };

  GameNotificationSystem() = default;
  GameNotificationSystem(const GameNotificationSystem&) = delete;
  GameNotificationSystem& operator=(const GameNotificationSystem&) = delete;

  Notifications& GetNotifications() { return notifications; }
  const Notifications& GetNotifications() const { return notifications; }

  // Rebuilds every entry and trigger from the running game (the game root's systems and mode).
  void Create();
  void Create(const Sources& sources);
  // Installs the value triggers of a mode, dropping the previous ones; each runs its refresh once at once.
  void SubscribeNotification(GameType gameType);
  // Recomputes the badges of one category; `subIdx` -1 recomputes the whole category.
  void UpdateNotification(NotificationCategory category, int subIdx);

  // The first entry of the category with both targets; null when there is none.
  DataPtr GetData(NotificationCategory category, int targetIdx, int targetSubIdx) const;
  bool IsAnyNotiOn(NotificationCategory category) const;
  bool IsPassive(NotificationCategory /*category*/) const { return false; }
  // Adds the reward entry of a student and refreshes it on each change of its exp; once per student.
  void AddStudentNoti(const StudentLevelData& data);
  // Sets the flag of the category's first entry with that first target.
  void ChangeOnceNotification(NotificationCategory category, bool value, int targetIdx);

  // Told of every refresh request, in order.
  engine::Signal<NotificationCategory, int> OnUpdateNotification;

 private:
  DataPtr MakeEntry(NotificationType type, NotificationCategory category, int targetIdx, int targetSubIdx);
  void Append(NotificationCategory category, int targetIdx, int targetSubIdx);
  DataList& ListOf(NotificationCategory category);
  template <class T>
  void Trigger(const engine::ObservableValue<T>& value, std::function<void()> refresh);

  Notifications notifications;
  engine::SubscriptionGroup disposables;
  // The offerwall's link answers, re-subscribed at each refresh of its badge, and the answer waiting for the
  // next frame.
  engine::Subscription freecashAnswers_;
  engine::Subscription freecashPending_;
  bool freecashWaiting_ = false;
  Sources sources_;
  // The entries of the previous Create by (category, target, sub-target), while a new one reuses them.
  std::map<std::tuple<int, int, int>, DataPtr> previous_;
};

}  // namespace Kestrune
