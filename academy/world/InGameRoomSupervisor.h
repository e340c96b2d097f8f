#pragma once

#include <vector>

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"

namespace Kestrune {

class InGameHouse;

// A supervisor's office, which sends students to the dormitory houses in its list. So far its kind and its
// houses, which it initialises with itself; the beds and the sending come with the supervisor's own work.
class InGameRoomSupervisor : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomSupervisor, InGameRoomBase)
  ENGINE_FIELDS(InGameRoomSupervisor)

 public:
  std::vector<engine::Ref<InGameHouse>> HouseList;

  InGameRoomSupervisor() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_House; }
  std::string GetRoomName() const override { return Config::SupervisorRoomName; }
  // The base's, then every house of the list joins the stage.
  void Init() override;
};

}  // namespace Kestrune
