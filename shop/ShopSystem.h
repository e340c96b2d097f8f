#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "engine/base/DateTime.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"

namespace Kestrune {

class DailyAdsData;
class ManagerPackageData;
class PackageData;
class IStoreProvider;
class Item_DataData;
class Package_DataData;
class ShopData;
class Shop_DataData;
class StepPackageData;
class Tables;
class UserDataSystem;
enum class StoreResult;
struct StoreTransaction;

// Whether a real-money purchase is under way.
enum class ShopState { None = 0, Purchasing = 1 };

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
  static inline int ThemeMaxStep = 3;
  // Seconds below which a manager offer shows its hurry-up mark (Define "manager_package_hurryup_time").
  static inline int manager_package_hurryup_time = 10800;
  // Shop_Data price types.
  static constexpr int PriceTypeAds = -1;
  static constexpr int PriceTypeFree = 0;
  static constexpr int PriceTypeGem = 1;
  static constexpr int PriceTypeIAP = 2;
  // The store products of the no-ads pack (4), its sale (5) and the offline pack (3): Shop_Data rows 15, 16, 14.
  static constexpr const char* NoAds_productID = "kr.academy.product015";
  static constexpr const char* NoAdsSale_productID = "kr.academy.product016";
  static constexpr const char* Offline_productID = "kr.academy.product014";
  // How long a purchase waits for the store's answer, in unscaled seconds.
  static constexpr double kPurchaseTimeoutSeconds = 60;
  // The store product of the cheapest gem offer.
  static constexpr const char* CheapestGemProductId = "kr.academy.product002";
  static constexpr int AttendanceFive = 34;
  // Purchase locations.
  static constexpr int LocationNone = -1;
  static constexpr int LocationShop = 0;
  static constexpr int LocationPopup = 1;
  static constexpr int LocationOthProd = 3;
  static constexpr int LocationNoMoney = 5;
  using DailyAdsDict = std::map<Config::DailyAdsKeys, std::shared_ptr<DailyAdsData>>;
  // Where the player's shop records are read: a load replaces them, so they are looked up at each call. Either
  // may answer null while there is no player data.
  struct PlayerData {
    std::function<ShopData*()> shopData;
    std::function<DailyAdsDict*()> dailyAds;
  };

  // `tables` must outlive the system.
  ShopSystem(const Tables& tables, PlayerData playerData);

  ~ShopSystem();
  ShopSystem(const ShopSystem&) = delete;
  ShopSystem& operator=(const ShopSystem&) = delete;

  // True while the no-ads purchase is active.
  engine::ObservableValue<bool> NoAds{false};
  // Purchasing while a real-money purchase waits for the store.
  ShopState state = ShopState::None;
  // Where the last purchase was asked from.
  int curLocation = LocationNone;
  // The offers waiting for their content to open (SubscribePackage), by ContentsOpenIndex.
  std::map<int, std::unique_ptr<engine::SubscriptionGroup>> packageOpenDispose;

  // Refills every daily counter and makes the daily-limited packages buyable again (one purchase entry removed
  // per entry whose Shop_Data row has a daily limit above 0).
  void DailyReset();
  // At the daily reset, in the main mode once the start-of-stage popups are done: queues the attendance
  // package's screen when a day is due.
  void CheckAttendanceRewardTime();
  // Every step package (30, 31, 32) whose reset instant is set and has come goes back to step 0; for the
  // one-plus-six package one purchase entry is removed as well and its HUD button re-checked.
  void CheckStepPackageReset(engine::DateTime now);
  // The attendance package is bought, days are left and the next day has come.
  bool CheckAttendanceReward() const;
  // The player's daily counter of `key`, made and kept in the player data on the first request for the shop's
  // keys (the limit from the key's Shop_Data row, the cool-down from Define); null for another key that the
  // player data does not hold yet, for a shop key without its row (but 88, which counts 5) and without player
  // data.
  std::shared_ptr<DailyAdsData> GetDailyAdsData(Config::DailyAdsKeys key);
  // Opens the screen of package `pIdx` registered with RegisterPackageScreen, which runs `actionOnClose` when
  // it closes, and logs the opening. An index without a screen runs `actionOnClose` at once with a warning, so
  // a waiting queue never stalls.
  void OpenPackagePopup(int pIdx, int openLocation, std::function<void()> actionOnClose, int subIdx);
  // The screen of a package: opens it from `location`, running `actionOnClose` once when it closes.
  using PackageScreenOpener = std::function<void(int location, std::function<void()> actionOnClose, int subIdx)>;
  // Adds an action to a screen's next close (SetCallbackPackagePopup); may be empty.
  using PackageScreenCloseHook = std::function<void(std::function<void()> actionOnClose)>;
  void RegisterPackageScreen(int index, PackageScreenOpener opener, PackageScreenCloseHook addCloseAction = {});
  bool HasPackageScreen(int index) const;
  // For the seasonal and theme pages: adds `actionOnClose` to the page's next close.
  void SetCallbackPackagePopup(int packageIdx, std::function<void()> actionOnClose);
  // "m_purchase_enter", unless opened by itself (popup) or for lack of money.
  void SendLogOpenPackagePopup(int idx, int location, const std::string& productId);
  // The gem log of a shop item bought with gems.
  void SendShopItemCashLog(const Shop_DataData* td, const Item_DataData* itemTd);
  // The price before a discount of `discount` percent, truncated; -1 when there is none (100 % or more).
  static int64_t GetOriginPrice(int64_t price, int discount);
  // Withdraws the first package offer of manager `managerIdx` (it levelled up, or the offer was bought).
  void RemoveManagerPack(int managerIdx);
  // The running offer of manager `managerIdx`, or null.
  std::shared_ptr<ManagerPackageData> GetManagerPackageData(int managerIdx) const;
  // Whether the package is among the player's purchased packages; false without player data.
  bool IsBuyPackage(int packageIdx) const;
  // The player's step record of step package `idx`, or null.
  std::shared_ptr<StepPackageData> GetStepPackageData(int idx) const;
  // The theme package's step record; null without player data.
  std::shared_ptr<StepPackageData> GetThemePackageData() const;
  // The shop's set-up, run at start-up, after a stage move and after a reload: no-ads, the player's shop
  // record, the step maxima, the offers, then the store's unfinished purchases are delivered. Repeatable.
  void Init();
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
  // The no-ads product is owned: bought from the store, or package 4 or 5 applied another way (a mail post).
  bool IsNoAds() const;
  bool IsOfflinePackage() const;
  static bool IsNoAdsProductID(const std::string& productId);
  bool IsStarterAllBuy() const;
  // The package's Shop_Data row: the first with reward type 3 and the package as reward index; null if none.
  const Shop_DataData* GetShopDataByPackageIdx(int packageIdx) const;
  std::string GetPackageProductID(int packageIdx) const;
  // The running timed offers that are open and purchasable, in the order of the player's offers.
  std::vector<std::shared_ptr<PackageData>> timePackageList;
  // Rebuilds timePackageList.
  void InitPackage();

  // ---- Packages and purchases

  // Applies a bought package: recorded when `isSave`, its lasting effect, its timed offer withdrawn.
  void ApplyPackage(int pid, bool isSave, bool isActiveRemove);
  // A pair package (23, 24, 29) of pair index `idx`.
  void ApplyPackage(int pid, int idx);
  // Starts the timed offer of the package (or the step record of 30 to 32).
  void ActivePackage(int packageIdx);
  void ActivePackage(int packageIdx, int pairIdx);
  void RemovePackage(int packageIdx, int pairIdx);
  // The offers that pop up when their content opens.
  void SubscribePackage();

  // Buys a store product. `payload` names what is granted ("shop:2", "package:34", "package:23:2"); a purchase
  // is granted once, saved, and only then finished at the store. `OnSuccess` only shows; `OnFailed` runs on a
  // refusal, a cancel, a failure or no answer within kPurchaseTimeoutSeconds (a toast without it).
  void InappPurchase(const std::string& product_id, int itemIdx, int location, std::function<void()> OnSuccess,
                     std::function<void()> OnFailed, const std::string& payload);
  // What a payload kind grants, with no screen: `canGrant` tells a payload argument it can grant, `grant`
  // grants it and returns the goods for the purchase-done popup.
  using PurchaseCanGrant = std::function<bool(const std::string& argument)>;
  using PurchaseGrant = std::function<std::vector<Config::RewardInfo>(const std::string& argument)>;
  void RegisterPurchaseGrant(const std::string& kind, PurchaseCanGrant canGrant, PurchaseGrant grant);
  bool CanGrantPayload(const std::string& payload) const;
  // Delivers the store's unfinished purchases (after a crash or a lost answer), oldest first.
  void DeliverPendingPurchases();
  // Whether the store sells the product (Shop_Data and the step tables).
  bool IsKnownProduct(const std::string& productId) const;
  // The store purchases go to; the game root's when none was set.
  void SetStoreProvider(IStoreProvider* store) { storeOverride_ = store; }
  IStoreProvider* Store() const;

  // ---- Manager offers

  // Opens the level-up offer of manager `mIdx` at level `curLevel` (2 or 3): the cards and potions to its goal
  // level, timed by the offer's Package_Data row; it replaces the manager's earlier offer.
  void AddManagerPackage(int mIdx, int curLevel);
  // The offer package of a manager grade at level 2 (to 3) or 3 (to 5); -1 for any other.
  static int GetManagerPackIdx(int grade, int level);

  // ---- Offers with a life of their own

  // Seconds left of the theme window; -1 while none runs.
  engine::ObservableValue<int> themePackageRemainTime{-1};
  // The end of the running theme window; zero for none.
  engine::DateTime themePackageEndTime;
  // The manager levels at which a manager offer opens.
  static constexpr int ManagerPackageOpenLevel_1 = 2;
  static constexpr int ManagerPackageOpenLevel_2 = 3;

  // Picks the theme of the dated window running now; a bought, unfinished theme outlives its window.
  void InitThemePackage();
  // Resolves the offer package of each loaded manager offer; offers of unknown managers go.
  void InitManagerPackage();
  // The theme's announcement, once per theme.
  void CheckThemePackageOpen();
  // All the theme's steps are claimed while its window still runs.
  bool IsThemePackageEnd() const;
  // The Package_Data row of a manager offer; null for none.
  const Package_DataData* GetManagerPackTd(int grade, int level) const;
  // The level a manager offer raises to: 3 from 2, 5 from 3, else -1.
  static int GetManagerPackGoalLevel(int level);

  int GetStepPackageMaxStep(int idx) const;
  // A claimed step: the new step, -1 without a record; at the last step the record resets next Monday 09:00.
  int AddStepPackageStep(int idx);
  // The 1+6 announcement is due; it makes the 1+6 record.
  bool CheckOnePlusSixPackageOpen();
  bool CheckStepPackageOpen() const { return false; }
  bool CheckNewStarterPackageOpen() const { return false; }

  // Bought and days left (the notifications read it).
  bool IsActiveAttendance() const;
  // A day of the attendance package claimed: the next one opens at the next 09:00.
  void GetTodayReward();
  // The attendance announcement is due.
  bool CheckAttendancePackageOpen() const;
  bool IsSaleSegmentAttendance() const { return false; }

  // The offers' announcements, at the end of every InitPackage; each opens once.
  void CheckPackageOpen();

  bool HasTrialChance(int pid) const;
  void AddTrialList(int pid);
  // Uses the package's free trial: the trial popup opens and `actionOnClose` runs when it closes.
  void StartTrial(int pid, std::function<void()> actionOnClose);

  // ---- Attendance

  // The attendance preview badge: on when asked, 34 not bought and the preview stage below the current stage,
  // which then becomes the preview stage.
  void SetAttPreviewNoti(bool on);

 private:
  ShopData* Shop() const { return playerData_.shopData ? playerData_.shopData() : nullptr; }
  struct GrantEntry {
    PurchaseCanGrant canGrant;
    PurchaseGrant grant;
  };
  struct PackageScreen {
    PackageScreenOpener open;
    PackageScreenCloseHook addCloseAction;
  };
  // The purchase waiting for the store's answer.
  struct LivePurchase {
    uint64_t serial = 0;
    std::function<void()> onSuccess;
    std::function<void()> onFailed;
  };
  void RegisterShopGrants();
  void OnStoreAnswer(uint64_t serial, StoreResult result, const StoreTransaction& transaction);
  void FailLivePurchase();
  void EndLivePurchase();
  // Grants and saves a paid transaction once; false when its payload has no grant (it stays unfinished).
  bool DeliverTransaction(const StoreTransaction& transaction, std::vector<Config::RewardInfo>& goods);
  void AfterPurchaseSave();
  std::vector<Config::RewardInfo> GrantPackage(int pid, int pairIdx);
  std::vector<Config::RewardInfo> GrantPackageRewards(int pid, Config::GemLogPlace place);

  const Tables& tables_;
  PlayerData playerData_;
  std::map<std::string, GrantEntry> grants_;
  std::map<int, PackageScreen> packageScreens_;
  std::unique_ptr<LivePurchase> live_;
  uint64_t purchaseSerial_ = 0;
  IStoreProvider* storeOverride_ = nullptr;
  // Store answers and time-outs queued for later frames check it.
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace Kestrune
