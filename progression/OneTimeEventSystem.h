#pragma once

#include <map>
#include <memory>
#include <vector>

#include "engine/base/DateTime.h"
#include "engine/reactive/ObservableValue.h"
#include "player/OneTimeEventSaveData.h"

namespace Kestrune {

class Onetime_EventData;
class Onetime_Event_RewardData;

// The one-time point events. So far the event in progress, which the point rewards go to, and the questions its
// red dots ask; choosing and running the events comes with the progression systems.
class OneTimeEventSystem {
 public:
  // Where points come from; each source's amount is a Define row.
  enum class AddPointType {
    ClassroomStep = 0, AddFacilitySeat = 1, MagicTree = 2, AdWatch = 3, PromoteStudent = 4, StudentManagerUp = 5,
  };

  // The point grants asked for so far, oldest first; the events come to pay them with the progression systems.
  std::vector<AddPointType> addedPoints;
  void AddPoint(AddPointType type) { addedPoints.push_back(type); }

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

  // Choosing the event comes with the progression systems; nothing to set up yet.
  void Init() {}
  // The one-second tick of the event in progress; the events come with the progression systems, so for now
  // nothing runs.
  void UpdateOneSeconds() {}

  // An event runs, has not ended and still has a reward to take.
  bool IsEnableEnter() const;
  // Every step reward is taken; false without an event.
  bool IsAllRewarded() const;
  // Enough points for the next level, or a step reward ready to take.
  bool IsEnableReward() const;
};

}  // namespace Kestrune
