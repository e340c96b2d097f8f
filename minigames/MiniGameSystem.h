#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/tables/MinigameTables.h"
#include "core/tables/Tables.h"
#include "engine/base/BigInteger.h"
#include "core/config/Config.h"
#include "engine/base/DateTime.h"
#include "engine/base/Signal.h"
#include "engine/math/Vector.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"
#include "minigames/LuckyBeedState.h"
#include "services/ABTestSystem.h"
#include "shop/InAppPurchaseLocation.h"

namespace engine {
class Random;
class Sprite;
}  // namespace engine

namespace Kestrune {

class ContentsOpenSystem;
class Endless_PackageData;
class Endless_PointRewardData;
class MiniGameChestData;
class MiniGameData;
class MiniGameDigData;
class MiniGameLuckyBeedData;
class MiniGameMissionData;
class MiniGameSortData;
class EndlessPackData;
enum class ContentsOpenIndex : int;

// The minigames: one runs at a time for a fixed number of days, in Minigame_Info's order, played with tickets.
// The rules live here (the cycle, tickets, the board generators, the lucky-bead payout, endless points); the
// boards and popups call them. A plain object owned by the game root; main thread only.
class MiniGameSystem {
 public:
  enum class MiniGameType { Chest = 1, Chemistry = 2, Digkey = 3, LuckyBeed = 4 };
  enum class ChestState { CloseEmpty = 0, CloseReward = 1, OpenEmpty = 2, OpenReward = 3 };
  // Where a lucky-bead play stands.
  using LuckyBeedState = MiniGameLuckyBeedState;
  enum class LuckyBeedGameOverType { GiveUp = 0, GetAll = 1 };
  // The kinds of daily minigame mission (Minigame_Daily_Mission_Type index).
  enum class MiniGameMissionType {
    Login = 1, GetClassStep = 2, OpenGacha = 3, PlayMarketingGem = 4, PlayMarketingAds = 5, Upgrade = 6,
    SuddenEventSupport = 7, SuddenEventBus = 8, ClearMission = 9, ClearContentMission = 10, PassPromotion = 11,
    GetOfflineTime = 12, SuddenEventFame = 13, PlayMarketingGold = 14,
  };

  // Tickets one play action costs.
  static constexpr int PlayCost = 1;
  // Wrong sort attempts kept.
  static constexpr int SORT_MAX_LOG_COUNT = 5;
  // Dig placements tried per item before it is left out.
  static constexpr int kDigPlaceTries = 100;

  // Every progress report as it arrives, counted or not (tests and tools listen).
  engine::Signal<MiniGameMissionType, const engine::BigInteger&> OnMissionReport;

  // What the minigames reach outside their record. A hook left empty reaches the game root (or, without one,
  // the clock, the process-wide random source, start-up popups taken as done and no popup queue).
  struct Neighbours {
    std::function<engine::DateTime()> now;
    engine::Random* random = nullptr;
    // The main mode's start-up popups are done (a minigame's end waits for them).
    std::function<bool()> initPopupsDone;
    // Saves the player data (not at once).
    std::function<void()> save;
    // Queues a popup on the no-popup queue (order 1); the action gets the continuation.
    std::function<void(std::function<void(std::function<void()>)>)> queuePopup;
  };

  MiniGameSystem(const Tables& tables, const ABTestSystem& abTest) : tables_(tables), abTest_(abTest) {}
  void SetNeighbours(Neighbours neighbours) { neighbours_ = std::move(neighbours); }

  // The Minigame_Info row of the running minigame; null until the content opens.
  const Minigame_InfoData* curTd = nullptr;
  // Whole seconds left of the running minigame.
  engine::ObservableValue<int> remainTimeProp{0};
  // The share of today's daily missions whose reward was taken.
  engine::ObservableValue<float> rewardProgressProp{0.0f};
  // The running minigame's last step is cleared; its HUD button hides then.
  engine::ObservableValue<bool> isComplete{false};
  // First step past the sort game's table.
  int SortEndStep = 6;

  // The record and its parts; null without player data.
  MiniGameData* Minigamedata() const;
  MiniGameChestData* Chestdata() const;
  MiniGameSortData* Sortdata() const;
  MiniGameDigData* Digdata() const;
  MiniGameLuckyBeedData* Luckybeeddata() const;
  EndlessPackData* Endlessdata() const;

  // ---- The cycle

  // Restores the running minigame (or starts the first) once the minigame content is open, else waits for it.
  void Init();
  // Counts the running minigame down and, a whole second past its end, starts the next.
  void UpdateOneSeconds();
  void StartNewMiniGame();
  void ResetData();
  void CheckComplete();
  // The running type, -1 when none.
  int GetMiniGameType() const;
  // The row that follows `curType` in the cycle (order + 1, else order 1, else the first row); null for an
  // empty table.
  static const Minigame_InfoData* NextMiniGameRow(const Tables& tables, int curType);
  // 09:00 on the day `termDays` after `start`'s day.
  static engine::DateTime EndTimeFrom(engine::DateTime start, int termDays);

  // ---- Tickets, fails, the shop and the endless package

  void UseMiniGameTicket();
  void AddFailCount();
  static ContentsOpenIndex GetShopOpenIndex(MiniGameType type);
  bool IsShopOpen() const;
  void SubscribeShop();
  void SubscribeEndlessPack();
  void OpenShopPopup(InAppPurchaseLocation location, const std::function<void()>& onClose);
  // The Package_Data index of the running minigame's ticket package; -1 when its rows are missing.
  int GetShopPackageIdx() const;

  // ---- Boards

  // The boards' random source: the neighbours', else the process-wide one.
  engine::Random& Rng() const;

  void SetChestData();
  void UpdateChestData(int idx, ChestState state);
  bool CheckChestAnswer() const;
  void ClearChestData();
  void SetDigData();
  bool CheckDigAnswer() const;
  void ClearDigData();
  void SetSortData();
  void SaveWrongList(const std::vector<int>& result);
  void ClearSortLevel();
  void GameOver(LuckyBeedGameOverType type);
  void ResetLuckyBeedData();
  // Adds endless points; true when the ladder's current rung was reached, `row` then the rung reached (to pay).
  bool AddEndlessPoint(int value, const Endless_PointRewardData*& row);

  // ---- The endless package's chain

  // `count` rows of `theme`'s chain from step `startIdx`: the row of each step in turn, wrapping after the last
  // into the lowest repeating step. A theme without rows, or whose chain runs out with no repeating row, gives
  // what it has (with a warning naming the theme) instead of searching on.
  static std::vector<const Endless_PackageData*> EndlessWindow(const Tables& tables, int theme, int startIdx,
                                                               int count);
  // The running minigame's theme (its type); -1 when none runs.
  int EndlessTheme() const;
  // The payload of a store step: "endless:<theme>:<step>".
  static std::string EndlessPayload(int theme, int step);
  struct EndlessClaim {
    bool claimed = false;
    // The theme and step claimed, the points it earned and the record's points before them.
    int theme = 0;
    int step = 0;
    int earnPoint = 0;
    int pointBefore = 0;
    // The rung reached, already paid; null when none was.
    const Endless_PointRewardData* rung = nullptr;
    // What was granted here: the step's own rewards (when asked) and the rung's.
    std::vector<Config::RewardInfo> granted;
  };
  // Claims step `step` of `theme`, only while it is the running theme's current step: Step moves to the next
  // step of the chain, the step's points are added and a reached rung's rewards granted, then the record is
  // saved. `grantStep` also grants the step's own rewards (a store delivery; free and advert steps are granted
  // by their cell). Any other step claims nothing, so a second delivery of one purchase grants nothing.
  EndlessClaim ClaimEndlessStep(int theme, int step, bool grantStep);
  // The last step claimed this run (a store step is claimed by its delivery, before its page plays it).
  const EndlessClaim& LastEndlessClaim() const { return lastEndlessClaim_; }
  // The rewards of an Endless_Package or Endless_PointReward row whose type and idx are both at least 0.
  static std::vector<Config::RewardInfo> EndlessRewards(const Endless_PackageData& row);
  static std::vector<Config::RewardInfo> EndlessRewards(const Endless_PointRewardData& row);

  // ---- Pages, pictures, logs

  // The endless package's page for packages 43 to 45 (the shop opens package screens by index).
  void RegisterEndlessScreens();
  // Opens the running minigame's page; the board pages come with the boards, until then it says so.
  void OpenCurMiniGamePage();
  void CloseAllMiniGamePage();
  std::shared_ptr<engine::Sprite> GetSprite(MiniGameType type, const std::string& key) const;
  std::shared_ptr<engine::Sprite> GetSprite(const std::string& key) const;
  void SendMiniGameEnter();
  void SendMiniGamePlay(int round, int level);

  // ---- Daily missions

  // AB_Minigame_Daily_Mission_Data for group 1 of abtest_mini, else Minigame_Daily_Mission_Data; chosen anew on
  // every call.
  Minigame_Daily_Mission_Data* GetABTable() const;
  // The day's list: drawn anew once its end has passed, its progress rebuilt from the saved values, and the
  // badge of claimable missions watched.
  void InitMission();
  // Draws the day's list: set 0 and one set of 1 to 3; a Login mission is done at once.
  void ResetMission();
  // Adds `value` to the day's missions of `missionType`, held at their goals.
  void UpdateMission(MiniGameMissionType missionType, const engine::BigInteger& value);
  // Pays the mission (`order`, `set`) once it is complete and not yet paid; the flight starts at `pos`.
  void GetMissionReward(int order, int set, engine::Vector3 pos);
  // Pays the all-clear reward once every counted mission is paid.
  void GetDailyReward(engine::Vector3 pos);
  // The first all-clear row's rewards; empty without one.
  std::vector<Config::RewardInfo> GetDailyRewardList() const;
  void SendDailyMissionClear(int set, int idx);
  // The 09:00 reset: a new list, and an open mission popup goes.
  void DailyReset();
  // The row of a mission of the list in the table in use; null when it is gone (the A/B group changed).
  const Minigame_Daily_Mission_DataData* GetMissionRow(const MiniGameMissionData& mission) const;
  // A money reward raised by the legend managers' mission bonus; other rewards as they are.
  static engine::BigInteger MissionRewardValue(int type, int idx, const engine::BigInteger& value);
  // Every mission of the list whose row exists is paid (the missing ones do not hold the all-clear back).
  bool AllMissionsRewarded() const;

 private:
  engine::DateTime Now() const;
  int DefineValue(const char* key, int fallback) const;
  bool IsContentOpen(ContentsOpenIndex key) const;
  void QueuePopup(std::function<void(std::function<void()>)> action);
  void RefreshRewardProgress();
  void RefreshMissionBadge();
  // A saved Curtype without its row: the cycle starts over at order 1 with fresh boards.
  void RestartCycle();
  // The store's "endless" payloads grant through ClaimEndlessStep.
  void RegisterEndlessGrant();

  const Tables& tables_;
  const ABTestSystem& abTest_;
  Neighbours neighbours_;
  engine::SubscriptionGroup disposables;
  engine::SubscriptionGroup missionDisposables;
  engine::SubscriptionGroup shopDisposables;
  engine::SubscriptionGroup endlessDisposables;
  EndlessClaim lastEndlessClaim_;
};

}  // namespace Kestrune
