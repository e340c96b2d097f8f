#pragma once

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"

namespace Kestrune {

// The sorting hat, where a new student gets its class kind. So far only its kind; the seats and the sorting
// come with the sorting hat's own work.
class InGameRoomSortingHat : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomSortingHat, InGameRoomBase)

 public:
  InGameRoomSortingHat() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Hat; }
  std::string GetRoomName() const override { return Config::SortingRoomName; }
};

// The sorting hat of the opening tutorial on stage 1.
class InGameRoomSortingHatTutorial : public InGameRoomSortingHat {
  ENGINE_TYPE(InGameRoomSortingHatTutorial, InGameRoomSortingHat)
};

}  // namespace Kestrune
