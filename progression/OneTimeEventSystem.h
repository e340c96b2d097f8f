#pragma once

#include <memory>
#include <vector>

#include "player/OneTimeEventSaveData.h"

namespace Kestrune {

// The one-time point events. So far only the event in progress, which the point rewards go to; choosing and
// running the events comes with the progression systems.
class OneTimeEventSystem {
 public:
  // Where points come from; each source's amount is a Define row.
  enum class AddPointType {
    ClassroomStep = 0, AddFacilitySeat = 1, MagicTree = 2, AdWatch = 3, PromoteStudent = 4, StudentManagerUp = 5,
  };

  // The point grants asked for so far, oldest first; the events come to pay them with the progression systems.
  std::vector<AddPointType> addedPoints;
  void AddPoint(AddPointType type) { addedPoints.push_back(type); }

  // The record of the one-time event in progress; null when none runs.
  std::shared_ptr<OneTimeEventSaveData> CurUserData;

  // Choosing the event comes with the progression systems; nothing to set up yet.
  void Init() {}
  // The one-second tick of the event in progress; the events come with the progression systems, so for now
  // nothing runs.
  void UpdateOneSeconds() {}
};

}  // namespace Kestrune
