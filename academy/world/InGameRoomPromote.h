#pragma once

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"

namespace Kestrune {

// A promotion room (exam hall). So far its kind and its open rule; the exams come with the room's own work.
class InGameRoomPromote : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomPromote, InGameRoomBase)

 public:
  InGameRoomPromote() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Promote; }
  std::string GetRoomName() const override { return Config::PromoteRoomName; }
  // Open when the room's open-bubble row waits for a class whose record in the current stage is open.
  bool IsOpenRoom() const override;
  // Whether the room promotes students of Student_Category `index`; the exams come later, so none yet.
  bool IsPromoteStudent(int index) const {
    (void)index;
    return false;
  }
};

}  // namespace Kestrune
