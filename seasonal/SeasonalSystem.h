#pragma once

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "core/config/Config.h"
#include "engine/base/BigInteger.h"
#include "engine/base/DateTime.h"
#include "engine/base/Signal.h"
#include "engine/core/Object.h"
#include "engine/reactive/ObservableList.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"
#include "game/GameType.h"

namespace engine {
class Transform;
}

namespace Kestrune {

class ISeasonalFacility;
class ISeasonalGuest;
class ISeasonalStage;
class KrParameter;
class ManagerData;
class SeasonalFacilityData;
class SeasonalStageData;
class ShopSystem;
class Seasonal_Facility_EnforceData;
class Seasonal_Facility_InfoData;
class Seasonal_Manager_InfoData;
class Seasonal_Mission_Data;
class Seasonal_Mission_DataData;
class SeasonalMissionData;
class Seasonal_StepData;
class Seasonal_ThemeData;
class Tables;
class UserDataSeasonal;
class UserDataSystem;

// The seasonal event: a themed, time-limited second stage beside the academy. Themes follow each other in
// Seasonal_Theme's order without a gap; a theme ends at 09:00 game time `seasonal_event_term` days after the
// midnight of its start, and a theme that ended past its first milestone step leaves an end reward to collect.
// One object for the run, owned by the game root; the world and the screens call it and keep no rules.
class SeasonalSystem {
 public:
  enum class SupplyType { Elixir = 0, Gold = 1 };

  // One open order of a guest at a facility.
  struct OrderInfo {
    // How many orders the facility had when this one was made.
    int arrIdx = 0;
    // The ordering guest's wait position.
    int slotIdx = 0;
    // The facility ordered from.
    int order = 0;
    ISeasonalGuest* guest = nullptr;
    // What the guest carries away once served; set by the serving facility.
    engine::BigInteger reward{0};
  };
  using OrderList = engine::ObservableList<std::shared_ptr<OrderInfo>>;

  // One stop of the level-up show: the facility's camera point, spotlit object and label anchor, and the value
  // before and after.
  struct LevelUpAniData {
    int idx = 0;
    engine::Ref<engine::Transform> cam;
    engine::Ref<engine::Transform> zoom;
    engine::Ref<engine::Transform> icon;
    std::string old;
    std::string now;
    bool isMoney = true;
  };
  enum class SeasonalMissionType {
    None = 0, GetGold = 1, GetMaterial = 2, UseMaterial = 3, FacilityLevelTarget = 4, FacilityLevelAll = 5,
    OpenFacilityTarget = 6, AutoFacilityTarget = 7, ManagerLevelTarget = 8, ManagerLevelAny = 9,
    ManagerCardAll = 10, FacilityCardAll = 11, GachaTarget = 12, GetMileStonePoint = 13, FacilityUpgradeAll = 14,
  };
  // One mission slot: its saved record, the design row of its current mission (none: the slot is empty), whether
  // its clear step has run, and its watches.
  struct SeasonalMissionInfo {
    std::shared_ptr<SeasonalMissionData> userData;
    const Seasonal_Mission_DataData* td = nullptr;
    engine::ObservableValue<bool> isClear{false};
    engine::SubscriptionGroup disposables;
  };

  // Where the system reaches the rest of the game. A hook left empty reaches the game root and its systems
  // (nothing when there is no root), so tests set only what they watch.
  struct Neighbours {
    // The seasonal content (33) is open; and a wait that runs `action` once when it opens, held by `group`.
    std::function<bool()> isContentOpen;
    std::function<void(std::function<void()> action, engine::SubscriptionGroup* group)> waitContentOpen;
    // The running mode.
    std::function<GameType()> gameType;
    // The root's quiet-screen queue.
    std::function<void(std::function<void(std::function<void()>)> action, int order)> waitNoPopup;
    // Opens the time-over popup for `themeIdx`; `onClose` runs when it closes.
    std::function<void(int themeIdx, std::function<void()> onClose)> openTimeOver;
    // Refreshes the academy HUD's seasonal button; false when the HUD is not loaded.
    std::function<bool()> refreshHud;
    // Tutorials: cleared or running; start with an action run at its end; the seasonal ones un-cleared.
    std::function<bool(int key)> isTutorialClearOrActive;
    std::function<void(int key, std::function<void()> onEnd)> startTutorial;
    std::function<void()> resetSeasonalTutorial;
    // Trophies: the not-cleared achievements of a kind reset; the trophies set up again.
    std::function<void(int achieveType)> clearAchieveData;
    std::function<void()> initTrophies;
    // A whole number from `min` up to but not including `maxExclusive`.
    std::function<int(int min, int maxExclusive)> range;
    // A trophy's bonus in percent; an achievement counter advanced.
    std::function<int(int trophyType)> trophyValue;
    std::function<void(int achieveType, const engine::BigInteger& amount)> addAchieve;
    // A badge category re-evaluated for one target.
    std::function<void(int category, int subIdx)> updateNotification;
    // The no-ads product is owned.
    std::function<bool()> ownsNoAds;
    // Opens the offline reward popup with `seconds` away, or extends the one showing when `onPause` (false when
    // none shows); true when a popup was opened or extended.
    std::function<bool(int seconds, std::function<void()> onClose, bool onPause)> offlinePopup;
    // Opens the gold (1) or elixir (0) supply popup.
    std::function<void(int supplyType)> openSupplyPopup;
    // Flies a currency reward, granting it; `onEnd` runs when it has landed.
    std::function<void(int currency, const engine::BigInteger& amount, std::function<void()> onEnd)> flyReward;
    // Opens a package's offer popup at a purchase location; `onClose` runs when it closes.
    std::function<void(int package, int location, std::function<void()> onClose)> openPackagePopup;
    // The seasonal HUD's touch blocker; every popup closed.
    std::function<void(bool on)> hudTouchBlock;
    std::function<void()> closePopupAll;
    // Plays the level-up show of `stops`; `done` runs once it is over (also when it cannot play).
    std::function<void(const std::vector<LevelUpAniData>& stops, std::function<void()> done)> playLevelUpShow;
    // The shop the package offers start and end.
    std::function<ShopSystem*()> shop;
    // Points the player at a package's HUD button; `onEnd` runs when the package's page closes (at once when
    // there is nothing to point at).
    std::function<void(int package, std::function<void()> onEnd, int subIdx)> focusPackageBtn;
    // The facilities a random facility card may go to (open, or next to open).
    std::function<std::vector<int>()> randomFacilityList;
  };
  // What the later parts of the event plug in: the seasonal packages, the missions.
  struct Hooks {
    std::function<void()> resetPackages;
    std::function<void()> subscribePackages;
    std::function<void()> disposePackages;
    std::function<void()> setupMissions;
    // A facility was upgraded: the missions of type FacilityUpgradeAll advance by one.
    std::function<void()> facilityUpgradeMission;
    // The daily seasonal packages start again.
    std::function<void()> resetDailyPackages;
  };

  // Both must outlive the system.
  SeasonalSystem(const Tables& tables, UserDataSystem& userData) : tables_(tables), userData_(userData) {}
  void SetNeighbours(Neighbours neighbours) { neighbours_ = std::move(neighbours); }
  Hooks hooks;

  // ---- state (the fields of the event, with their defaults)
  bool isContentOpen = false;
  engine::SubscriptionGroup openDispose;
  // The once-per-theme opening check (or the time-over handling) has run.
  bool isCheckTuto = false;
  // The opening tutorial was asked for and has not ended.
  bool startTutorial = false;
  // The theme row of the running event; null outside one.
  const Seasonal_ThemeData* ThemeTd = nullptr;
  engine::DateTime endTime;
  engine::DateTime startTime;
  int maxGuest = 0;
  bool isStepComplete = false;
  // Whole seconds to the running event's end; negative once past. The HUD's seasonal time follows it.
  engine::ObservableValue<int> remainTimeProp{0};
  std::vector<int> productList;
  const Seasonal_StepData* curStep = nullptr;
  engine::BigInteger mileStoneBase{0};
  std::map<int, std::shared_ptr<OrderList>> orderDict;
  std::vector<int> slotWaitList;
  std::vector<const Seasonal_Manager_InfoData*> themeManagerList;
  // False from the start of EnterSeasonal until the seasonal mode's entry popups have all been shown.
  bool InitEnter = false;
  mutable int seasonal_offline_reward_min_time = -1;
  mutable int seasonal_offline_reward_max_time = -1;
  engine::ObservableValue<bool> IsActiveElixirSupply{false};
  engine::ObservableValue<int> elixirSupplyCooltime{0};
  engine::ObservableValue<bool> isReadyElixirSupply{false};
  int elixir_get_after_cooltime = 0;
  engine::ObservableValue<bool> IsActiveGoldSupply{false};
  engine::ObservableValue<engine::BigInteger> goldSupplyReward{engine::BigInteger(0)};
  int seasonal_gold_supply_time = 0;
  int seasonal_gold_supply_cooltime = 0;
  int seasonal_gold_supply_daily_limit = 0;
  int seasonal_gold_supply_daily_limit_noads = 0;
  int seasonal_event_term = 0;
  int noads_free_elixir_count = 0;
  int seasonal_gold_supply_multiple = 0;
  engine::SubscriptionGroup supplyDisposables;
  // A look-up cache: an answer of none is kept too, until ClearCachingData.
  mutable std::map<int, std::shared_ptr<SeasonalFacilityData>> facilityDataDict;
  mutable std::map<int, const Seasonal_Facility_InfoData*> facilityTdDict;
  std::map<int, std::map<int, engine::BigInteger>> facilityReward;
  // The level-up price curve by facility and level, built when the seasonal mode is entered.
  std::map<int, std::map<int, engine::BigInteger>> facilityPrice;
  mutable std::map<std::pair<int, int>, const Seasonal_Facility_EnforceData*> facilityEnforce;
  mutable std::map<int, std::shared_ptr<ManagerData>> managerDataDict;
  mutable std::map<int, std::shared_ptr<ManagerData>> managerFacilityDataDict;
  // Cards still needed from a level to the last one, by manager or facility index and level.
  mutable std::map<int, std::map<int, int>> needCountDict;
  mutable int rewardGlobalManagerIdx = -1;
  mutable int speedGlobalManagerIdx = -1;
  // A seasonal level-up presentation is playing; the root's quiet-screen queue waits for it.
  bool IsPlayingLevelUpAni = false;
  std::vector<LevelUpAniData> UpAniDatas;
  std::vector<std::shared_ptr<SeasonalMissionInfo>> missionList;
  const Seasonal_Mission_Data* table = nullptr;
  bool isInit = false;
  engine::ObservableValue<int> MultiRevenue{1};
  int Multiple = 2;
  std::map<int, engine::SubscriptionGroup> packageDispose;
  std::map<std::pair<int, int>, engine::SubscriptionGroup> pairPackageDispose;

  // The player's seasonal record (a load replaces it, so it is read afresh each time).
  UserDataSeasonal* userData() const;
  // The highest milestone step of the theme; -1 until computed.
  int StepMax() const { return stepMax_; }
  void SetStepMax(int value) { stepMax_ = value; }
  ISeasonalStage* stage() const { return stage_; }

  // ---- the theme rotation
  // Start-up, the content's opening and every theme change: waits for content 33, reads the constants, finds
  // or starts the running theme and counts its time.
  void Init();
  void InitSeasonalDate();
  void StartNewTheme();
  // Each second, in both modes: the time to the end and, at the end, the time-over handling.
  void UpdateRemainTime();
  // The HUD's seasonal button, and the opening tutorial once per theme.
  void PlaySeasonalOpen();
  // A finished theme's reward is still to be taken.
  bool HasLastReward() const;
  // The end popup paid step `rewardedStep`: the stage goes and the next theme may start.
  void GetLastReward(int rewardedStep);
  void ClearCachingData();
  // The push notification of a seasonal day: never one in this game (time -1, no title, theme -1).
  void GetPushData(int day, int& time, std::string& title, int& themeIdx) const;

  // ---- the mode
  // Before the seasonal scene is loaded: the stage record (rebuilt for a new theme), the milestone state and
  // the parts set up on entry.
  void EnterSeasonal();
  void SetStage(ISeasonalStage* value) { stage_ = value; }
  // When the seasonal mode is left.
  void ClearSystem();
  // The seasonal mode's one-second step: the supply timers.
  void UpdateOneSecond();

  // ---- analytics
  void SendEnterFirstLog();
  void SendEnterLog();
  void SendEndLog();
  void SendExitLog();
  void SendMileStoneLog();

  // ---- supplies and the offline income
  // Whether each supply is available, with watches that look again when what is missing changes.
  void CheckSupply();
  // Whether the supply point shows when the stage is set up.
  bool IsActiveSupply(SupplyType supplyType) const;
  // The supply's popup.
  void OnClickSupply(SupplyType supplyType);
  // Takes the supply (when it is available and ready), flying the reward from `target` (the screen centre when
  // null), then runs one seasonal second.
  void GetSupplyReward(SupplyType supplyType, engine::Transform* target);
  // The gold popup closed without taking the supply: the cool-down starts again.
  void ResetGoldSupplyTime();
  // After a supply: the no-ads offer, once between daily resets, never for its owners.
  void CheckSupplyNoAds();
  // The offline reward's limits in seconds (the rows' value); -1 when the row is missing.
  int GetOfflineMinTime() const;
  int GetOfflineMaxTime() const;
  // In the seasonal mode, with automated income and long enough away: shows the seasonal offline reward, or
  // adds the new absence to the one showing when `onPause`, and runs `onClose` when it closes: true.
  bool CheckOfflineReward(const std::function<void()>& onClose, bool onPause);

  // ---- the facility economy
  // Builds the income and price curves of the theme's producing facilities (on every entry).
  void SetTableData();
  // The money of one run at `level` (-1: the current one): income x both manager stats x enforce x
  // MultiRevenue, plus the trophy's percent; 1 without data.
  engine::BigInteger GetFacilityReward(int idx, int level = -1) const;
  // The seconds of one run of base time `origin`, sped up by the speed manager at `managerLevel` (-1: its
  // current level; no speed while it is not recruited) and the trophy; within 1 s and `origin`.
  float GetFacilityTime(int origin, int managerLevel = -1) const;
  // The enforce multiplier at `upgrade` (-1: the current one); 1 without data.
  engine::BigInteger GetFacilityEnforceValue(int fid, int upgrade = -1) const;
  // The facility and manager records of that index in the seasonal stage record; null when there is none.
  std::shared_ptr<SeasonalFacilityData> GetFacilityData(int idx) const;
  std::shared_ptr<ManagerData> GetManagerData(int idx) const;
  // The record of the manager serving a facility, and its index (-1 when none).
  std::shared_ptr<ManagerData> GetManagerDataFacility(int facilityId) const;
  int GetFacilityManagerIdx(int facilityId) const;
  // The Seasonal_Manager_Upgrade value of the manager at `level` (-1: its current level); 1 without a row.
  engine::BigInteger GetManagerStat(int mid, int level = -1) const;
  // The theme's manager raising every facility's income (stat type 2), and its speed (type 3).
  int GetGlobalRewardManagerIdx() const;
  int GetGlobalSpeedManagerIdx() const;
  // Changes to a facility; the callers have paid.
  void OpenFacility(int idx);
  // The new level; -1 without a record or at the top level.
  int LevelUpFacility(int idx);
  void UpgradeFacility(int idx);
  void ApplyAutomate(int fid);
  // The loaded facilities show their reward again (a multiplier changed).
  void RefreshFacilityReward();
  void RefreshFacilityReward(int fid);

  // ---- guests, orders and milestones
  // One guest per open facility (the first always counts); the missing ones are spawned.
  void CheckMaxGuest(bool restart);
  // One guest at once, or `count` guests one a second.
  void SpawnGuest(int count);
  // The wait position with the fewest guests (ties drawn), which the new guest takes.
  int GetSmallSlotIdx();
  // The guest's order, from the facility with the fewest open orders (ties drawn).
  std::shared_ptr<OrderInfo> CreateOrder(int slotIdx, ISeasonalGuest* guestInst);
  // Served: the guest strikes the main object and a new guest comes.
  void RemoveOrder(int idx, const std::shared_ptr<OrderInfo>& order);
  // The served value feeds the milestone track; at most one step a call.
  void AddMileStone(const engine::BigInteger& add);
  // The facility an automation pack (18 to 22) belongs to: the one at list position package - 17 of the seasonal
  // stage record; null for other packages or without it.
  std::shared_ptr<SeasonalFacilityData> GetFacilityDataByPackage(int package) const;
  // The Seasonal_Facility_Enforce row of (enforce level `upgrade`, facility `fid`); null when there is none.
  const Seasonal_Facility_EnforceData* GetFacilityEnforceTd(int fid, int upgrade) const;
  // The Seasonal_Facility_Info row of the facility in the running theme; null outside an event or without one.
  const Seasonal_Facility_InfoData* GetFacilityTd(int fid) const;
  // The price of the facility's level-up from `level`; 1 when the curve has no entry.
  engine::BigInteger GetFacilityPrice(int idx, int level) const;
  // The cards a seasonal manager would hold beyond what its maximum level needs after `get` more (not below
  // 0); -1 without a record. A manager at level 0 is counted from level 1: its first card opens it.
  int GetOverCardCount(int idx, int get) const;
  // The same for a facility: the cards beyond what its upgrades still need (Seasonal_Facility_Enforce from its
  // upgrade level) after `get` more, not below 0; -1 without a record.
  int GetOverFacilityCount(int idx, int get) const;
  // Gems per surplus card: the Define "seasonal_manager_gem_refund_" plus the manager's grade in two digits,
  // cut to an int.
  int GetManagerOverGemPrice(int idx) const;
  // The cards still needed from `level` (at least 1) to the last level, kept in needCountDict.
  int CreateNeedCountDict(int idx, int level) const;
  int CreateFacilityNeedCountDict(int idx, int level) const;
  // The level `value` more cards would reach from the current one, the cards held left aside (a manager at
  // level 0 spends the first on its recruiting); -1 without a record.
  int GetManagerNextLevel(int idx, int value) const;
  int GetFacilityNextLevel(int idx, int value) const;
  // After the caller paid: the manager's level rises (not past its max_level) and the facilities it improves
  // are queued for the level-up show.
  void LevelUp(int idx);
  // After UpgradeFacility: the facility's new multiplier is queued for the level-up show.
  void FacilityUpgrade(int idx);
  void AddLevelUpAniData(ISeasonalFacility* facility, int idx, bool isMoney, int level);
  void AddUpgradeAniData(ISeasonalFacility* facility, int idx, const std::string& old, const std::string& now);
  // From the quiet-screen queue: the show of every queued stop, then `next`.
  void PlayLevelUpAnimation(std::function<void()> next);
  void ClearAllList() { UpAniDatas.clear(); }
  // Seasonal money earned per minute by the automated facilities; 0 while the content is closed or without a
  // stage.
  engine::BigInteger GetOfflineReward() const;
  // ---- the seasonal missions (three slots at a time, the theme's rows in index order)
  void InitMission();
  int NextMissionIndex() const;
  void CheckNewMission(SeasonalMissionInfo& info);
  void SubscribeMission(int slot);
  // The slot's mission is done (its progress set to the goal when `isForce`): its watches stop and, once the
  // missions are set up, the celebration shows once.
  void ClearMission(int slot, bool isForce);
  // Pushed progress: boxes of box index `target` opened (GachaTarget), facility upgrades (FacilityUpgradeAll).
  void UpdateMission(SeasonalMissionType type, const engine::BigInteger& count, int target);
  // Pays the slot's mission, when its goal is reached, and moves the slot to the next mission.
  void GetReward(int slot);
  SeasonalMissionInfo* GetMissionInfo(int slot) const;
  std::string GetMissionTitle(int slot) const;
  // Takes the player to where the mission advances: a facility or its manager on the stage, or a seasonal page.
  void ShortCut(const SeasonalMissionInfo* missionInfo);
  // Progress shown in the short money form.
  static bool IsKMBTMission(int missionType);
  // Told of every clear (the developers' panel watches it).
  engine::Signal<int, bool> OnClearMission;
  // The gold supply's lump: the automated income of `seasonal_gold_supply_multiple` seconds.
  void CalculateGoldSupplyReward();

  // ---- the seasonal packages (16 to 29)
  // The rewards a package grants, from its Package_Data row's reward_value and the stage; empty for 16, 23, 24
  // and 29 (with a facility, the pair form of 23, 24 and 29 for that facility).
  std::vector<Config::RewardInfo> GetPackageRewardList(int packageIdx) const;
  std::vector<Config::RewardInfo> GetPackageRewardList(int packageIdx, int facilityIdx) const;
  // The seasonal packages in shop order: double revenue, starter, the two per-facility jumps, hyper, rapid
  // support, then the automation packs and the best packs.
  static std::vector<int> GetPackageIndexListTotal();
  // The packages sold once per seasonal facility (jumping and super jumping); not rapid support, which is
  // bought for a facility but counted as one package.
  static bool IsPairPackage(int packageIdx) { return packageIdx == 23 || packageIdx == 24; }
  static std::vector<int> GetPackageIndexListAutomate() { return {18, 19, 20, 21, 22}; }
  static std::vector<int> GetPackageIndexListBest() { return {25, 26, 27}; }
  // The offer to show for the cards (reward type SManager or SFacility, index) the player lacks: the running
  // pair offer holding them, else the running timed offer holding them that ends first, else rapid support (29)
  // for the facility concerned.
  int GetContainsRewardPackages(int rewardType, int idx, int& subIdx) const;
  // Best pack 1 bought: its random facility cards drawn among the open and next facilities, summed per
  // facility, granted with its material; the list granted is kept in lastBestPackRewards for the page.
  std::vector<Config::RewardInfo> DrawBestPackRewards();
  std::vector<Config::RewardInfo> lastBestPackRewards;

  // ---- the package offers (watches that exist while the player is in the seasonal mode)
  void SubscribePackage();
  void SubscribeDoublePack();
  void SubscribeAutomate();
  void SubscribeJumping();
  void SubscribeSuperJumping();
  void SubscribeBestPack();
  void SubscribeHyperPack();
  void DisposePackages();
  // The daily seasonal reset's part: the re-offerable records 1 become 0, the starter's -1, rapid support's
  // daily count empties; the watches are rebuilt when in the seasonal mode.
  void DailyResetPackage();
  // A new theme: every seasonal purchase, running offer and pair record goes and every offer record is -1.
  void ResetPackages();
  // Spotlights the HUD button of the package (for facility `subIdx`, -1 for none) with the guide finger;
  // `actionOnEnd` runs when the package's page closes, or at once when there is nothing to point at.
  void FocusPackageBtn(int packageIdx, std::function<void()> actionOnEnd, int subIdx);

  // At the daily reset, with a seasonal stage record: the gold supply's daily count and time go back to 0, one
  // seasonal second runs, and the daily seasonal packages start again.
  void DailyReset();
  // At the daily reset: the event's no-ads offer may open again.
  void ResetSeasonalNoAds();

 private:
  SeasonalStageData* Stage() const;
  GameType CurGameType() const;
  bool RefreshHud();
  void RunHook(const std::function<void()>& hook) const {
    if (hook) hook();
  }
  void TimeOverStep(std::function<void()> next);
  void PlayLevelUpMask(std::function<void()> done);
  void QueueLevelUpAnimation();
  void SetHudTouchBlock(bool on);
  void ClosePopups();
  void AddManagerParameters(std::vector<KrParameter>& args) const;
  int Range(int min, int maxExclusive) const;
  int TrophyValue(int type) const;
  int GlobalManagerIdx(int& cache, int statType) const;
  bool OwnsNoAds() const;
  int ReadOfflineTime(int& cache, const char* key) const;
  int FirstLevelStep(int facility) const;
  int ReadDefine(const char* key) const;
  ShopSystem* Shop() const;
  void QueueOffer(std::function<void(std::function<void()>)> step);
  int PackRecord(int package) const;
  int PackRecord(int package, int facility) const;
  void SetPackRecord(int package, int value);
  void SetPackRecord(int package, int facility, int value);
  void AutomateOffer(int package, std::function<void()> next);
  void BestOffer(int package, std::function<void()> next);

  const Tables& tables_;
  UserDataSystem& userData_;
  Neighbours neighbours_;
  ISeasonalStage* stage_ = nullptr;
  int stepMax_ = -1;
  mutable std::set<int> speedWarned_;
  mutable bool offlineKeyWarned_ = false;
};

}  // namespace Kestrune
