#pragma once

#include <array>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/config/Config.h"
#include "engine/base/DateTime.h"
#include "engine/base/Signal.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"
#include "player/OneTimeEventSaveData.h"

namespace Kestrune {

class Onetime_EventData;
class Onetime_Event_RewardData;
class ShopSystem;
class StageData;

// The one-time point events: one runs at a time for the whole player, earns points from ordinary play, which
// the player feeds level by level into the event's board, and ends with its time or its last step reward; the
// next one then starts on the next row of Onetime_Event. Owned by the game root; Init may run any number of
// times. Main thread only.
class OneTimeEventSystem {
 public:
  // Where points come from; each source's amount is a Define row.
  enum class AddPointType {
    ClassroomStep = 0, AddFacilitySeat = 1, MagicTree = 2, AdWatch = 3, PromoteStudent = 4, StudentManagerUp = 5,
  };
  // The records kept in the player data, newest first.
  static constexpr int oldOneTimeDataSaveMax = 5;
  // The reward index of the step whose manager the player chooses.
  static constexpr int kManagerChoice = 999;
  // The quiet-screen order of the event's popups.
  static constexpr int kPopupOrder = 1;

  OneTimeEventSystem();
  ~OneTimeEventSystem();
  OneTimeEventSystem(const OneTimeEventSystem&) = delete;
  OneTimeEventSystem& operator=(const OneTimeEventSystem&) = delete;

  // Every typed grant asked for, told before it is judged (whether or not an event takes it).
  engine::Signal<AddPointType> OnAddPoint;

  // The row and the record of the one-time event in progress, set and cleared together; null when none runs.
  const Onetime_EventData* CurEvent = nullptr;
  std::shared_ptr<OneTimeEventSaveData> CurUserData;
  // When the running event ends, and the whole seconds left to it, which the event's tick counts.
  engine::DateTime endDate;
  engine::ObservableValue<int> RemindTimeProp{0};
  // Every step reward was taken, as found at the last Init.
  bool isAllRewarded = false;
  // The reward rows by level, and the highest level.
  std::map<int, const Onetime_Event_RewardData*> CurRewardDict;
  int MaxLevel = 0;

  // Selects, resumes or starts the event and subscribes the current stage's point sources; while the content is
  // locked, waits for it to open.
  void Init();
  // The one-second tick of the main mode: the time left, and the end once it has passed.
  void UpdateOneSeconds();
  // A new event becomes current: a fresh record at the front of the list (the sixth is dropped) on the row after
  // the previous one's. Written with the next save.
  void StartNewOneTime();

  // The points of one source (the Define row of its type), with the flight unless the student was promoted.
  void AddPoint(AddPointType type);
  // Raw points; with `showEffect` they fly to the HUD button and count when they land.
  void AddPoint(int value, bool showEffect);
  // The points `type` earns; 0 for an unknown type.
  int PointValue(AddPointType type) const;
  // Moves up to `count` banked points into the current level, never more than are banked or than the level
  // lacks; a level reached goes up by one.
  void FeedEnemy(int count);
  // The step reward of `level` is claimed.
  void SetReward(int level);
  // The last step's reward popup has closed: the event is cleared.
  void CheckLastReward(int level);
  // The rewards of step `level` as they are granted: the manager choice becomes `managerIndex` (a uniformly
  // random legendary manager below 1), an item of type 1 money of income x its value x the amount, money x
  // income; other items are skipped. Empty for a level without a row.
  std::vector<Config::RewardInfo> StepRewards(int level, int managerIndex) const;
  // Grants step `level` of `record` in one go, its rewards to the player data and then its flag, before any
  // save can run; nothing when it is claimed already or has no row. What was granted.
  std::vector<Config::RewardInfo> GrantStep(const std::shared_ptr<OneTimeEventSaveData>& record, int level);
  // The store payload of step `level` of event `idx` ("onetime:idx:level"), and the grant of that kind, which
  // pays the named record even when its event has ended meanwhile.
  static std::string StepPayload(int idx, int level);
  void RegisterPurchaseGrant(ShopSystem& shop);
  // The saved record of event `idx`; null when the list no longer holds it.
  std::shared_ptr<OneTimeEventSaveData> FindRecord(int idx) const;

  // The event page was shown.
  void SendEnterLog();
  // A step package of `level` was bought and granted.
  void SendPurchaseLog(int level);

  // The closing flows: the end popup (then, with `startNext`, the next event), and the clear popup and the next
  // event.
  void ShowOneTimeEventEnd(const Onetime_EventData* row, bool startNext);
  void ShowOneTimeEventComplete();
  void ShowOneTimeEventStart();

  // An event runs, has not ended and still has a reward to take.
  bool IsEnableEnter() const;
  // Every step reward is taken; false without an event.
  bool IsAllRewarded() const;
  // Enough points for the next level, or a step reward ready to take.
  bool IsEnableReward() const;

 private:
  void ClearCurrent();
  void BuildRewardDict();
  void ReadPointValues();
  // Brings a saved record's step flags to one per reward row.
  void FitStepFlags(OneTimeEventSaveData& record) const;
  void SubscribeSources();
  void WatchLevel(const engine::ObservableValue<int>& level, bool stepOnly);
  void RefreshBadges(bool steps) const;
  void RefreshHud() const;

  std::array<int, 6> pointValues_{};
  engine::SubscriptionGroup disposables_;
  engine::SubscriptionGroup openDisposable_;
  // Read by queued actions and landing flights that may outlive the system.
  std::shared_ptr<bool> alive_;
};

}  // namespace Kestrune
