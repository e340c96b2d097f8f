#pragma once

#include <array>
#include <map>
#include <memory>
#include <vector>

#include "engine/base/DateTime.h"
#include "engine/base/Signal.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"
#include "player/OneTimeEventSaveData.h"

namespace Kestrune {

class Onetime_EventData;
class Onetime_Event_RewardData;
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
