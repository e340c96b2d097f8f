#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "core/config/Config.h"
#include "engine/base/DateTime.h"
#include "engine/reactive/ObservableValue.h"

namespace Kestrune {

class DailyAdsData;
class ManagerPackageData;
class PackageData;
class ShopData;
class StepPackageData;
class Tables;

// The shop, packages and adverts. So far the no-ads state and the steps of the daily reset; offers, purchases
// and the package popups come with the shop.
class ShopSystem {
 public:
  // Package numbers the offline cap and the badges read.
  static constexpr int StarterLow = 1;
  static constexpr int StarterHigh = 2;
  static constexpr int Offline = 3;
  static constexpr int IAAStepPackOne = 30;
  static constexpr int OnePlusSixPack = 32;
  // The days of the attendance package and the steps of the step packages (Init comes to read them from the
  // package tables).
  static inline int AttPackageMaxDay = 5;
  static inline int StepPackageMaxStep = 10;
  static inline int OnePlusSixMaxStep = 7;
  // The store product of the cheapest gem offer.
  static constexpr const char* CheapestGemProductId = "kr.academy.product002";
  static constexpr int AttendanceFive = 34;
  // Purchase locations.
  static constexpr int LocationPopup = 1;
  static constexpr int LocationOthProd = 3;
  using DailyAdsDict = std::map<Config::DailyAdsKeys, std::shared_ptr<DailyAdsData>>;
  // Where the player's shop records are read: a load replaces them, so they are looked up at each call. Either
  // may answer null while there is no player data.
  struct PlayerData {
    std::function<ShopData*()> shopData;
    std::function<DailyAdsDict*()> dailyAds;
  };

  // `tables` must outlive the system.
  ShopSystem(const Tables& tables, PlayerData playerData) : tables_(tables), playerData_(std::move(playerData)) {}

  // True while the no-ads purchase is active.
  engine::ObservableValue<bool> NoAds{false};

  // Refills every daily counter and makes the daily-limited packages buyable again (one purchase entry removed
  // per entry whose Shop_Data row has a daily limit above 0).
  void DailyReset();
  // Queues the attendance package popup once its day has come. The popup queue comes with the game root; until
  // then this does nothing.
  void CheckAttendanceRewardTime();
  // Every step package whose reset instant is set and has come goes back to step 0; for the one-plus-six
  // package one purchase entry is removed as well.
  void CheckStepPackageReset(engine::DateTime now);
  // Whether the attendance package's reward is due (never, until the packages come with the shop).
  bool attendanceRewardDue = false;
  bool CheckAttendanceReward() const { return attendanceRewardDue; }
  // The attendance package is bought and its last day is not collected yet.
  bool IsActiveAttendance() const;
  // The player's daily counter of `key`, made and kept in the player data on the first request for the shop's
  // keys (the limit from the key's Shop_Data row, the cool-down from Define); null for another key that the
  // player data does not hold yet, for a shop key without its row (but 88, which counts 5) and without player
  // data.
  std::shared_ptr<DailyAdsData> GetDailyAdsData(Config::DailyAdsKeys key);
  // Opens the offer popup of package `pIdx` and runs `actionOnClose` when it closes. There are no package
  // popups yet: it is logged and `actionOnClose` runs at once, so whoever waits for the close goes on.
  void OpenPackagePopup(int pIdx, int openLocation, std::function<void()> actionOnClose, int subIdx);
  // Withdraws the first package offer of manager `managerIdx` (it reached its maximum level, or the offer was
  // bought); the withdrawals are also kept, in order.
  void RemoveManagerPack(int managerIdx);
  std::vector<int> removedManagerPacks;
  // The running offer of manager `managerIdx`, or null.
  std::shared_ptr<ManagerPackageData> GetManagerPackageData(int managerIdx) const;
  // Whether the package is among the player's purchased packages; false without player data.
  bool IsBuyPackage(int packageIdx) const;
  // The player's step record of step package `idx`, or null.
  std::shared_ptr<StepPackageData> GetStepPackageData(int idx) const;
  // The theme package's step record; null without player data.
  std::shared_ptr<StepPackageData> GetThemePackageData() const;
  // Builds the list of running timed offers from the loaded ones; the rest of the shop's set-up comes with the
  // shop (no store: NoAds stays false).
  void Init() { InitPackage(); }
  // The one-second tick of the timed offers: the running timed offers and the manager offers count down; the
  // ended ones are removed and the list of running offers is rebuilt; the pair offers count down and go.
  void UpdateOneSecond();

  // ---- What is offered

  // Whether the package's Package_Data row has a time limit.
  bool IsTimePackage(int packageIdx) const;
  // Whether the package's offer is unlocked: its content's opening, or for seasonal packs their facility.
  bool IsOpenPackage(int packageIdx) const;
  // Whether the package can be bought now (not bought, steps and days left, the no-ads rules).
  bool IsPurchasablePackage(int packageIdx) const;
  // With a pair offer (package, pair index), that offer's own rule; else the package's.
  bool IsPurchasablePackage(int packageIdx, int pairIdx) const;
  // The no-ads product is owned.
  bool IsNoAds() const { return NoAds.Value(); }
  // The running timed offers that are open and purchasable, in the order of the player's offers.
  std::vector<std::shared_ptr<PackageData>> timePackageList;
  // Rebuilds timePackageList.
  void InitPackage();

  // ---- Manager offers

  // Opens the level-up offer of manager `mIdx` at level `curLevel` (2 or 3): the cards and potions to its goal
  // level, timed by the offer's Package_Data row; it replaces the manager's earlier offer.
  void AddManagerPackage(int mIdx, int curLevel);
  // The offer package of a manager grade at level 2 (to 3) or 3 (to 5); -1 for any other.
  static int GetManagerPackIdx(int grade, int level);

  // ---- Attendance

  // The attendance preview badge: on when asked, 34 not bought and the preview stage below the current stage,
  // which then becomes the preview stage.
  void SetAttPreviewNoti(bool on);

 private:
  ShopData* Shop() const { return playerData_.shopData ? playerData_.shopData() : nullptr; }

  const Tables& tables_;
  PlayerData playerData_;
};

}  // namespace Kestrune
