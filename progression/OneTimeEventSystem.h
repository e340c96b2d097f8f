#pragma once

#include <memory>

#include "player/OneTimeEventSaveData.h"

namespace Kestrune {

// The one-time point events. So far only the event in progress, which the point rewards go to; choosing and
// running the events comes with the progression systems.
class OneTimeEventSystem {
 public:
  // The record of the one-time event in progress; null when none runs.
  std::shared_ptr<OneTimeEventSaveData> CurUserData;

  // Choosing the event comes with the progression systems; nothing to set up yet.
  void Init() {}
};

}  // namespace Kestrune
