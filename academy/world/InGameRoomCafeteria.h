#pragma once

#include "academy/world/InGameRoomBase.h"
#include "academy/economy/FeedbackSystem.h"
#include "core/config/Config.h"

namespace Kestrune {

// The cafeteria. So far only its kind; counters, tables and the unlock come with the cafeteria's own work.
class InGameRoomCafeteria : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomCafeteria, InGameRoomBase)

 public:
  InGameRoomCafeteria() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Cafe; }
  std::string GetRoomName() const override { return Config::CafeteriaRoomName; }
};

}  // namespace Kestrune
