#pragma once

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"

namespace Kestrune {

// The field of promotions, whose lanes promote several kinds at once. So far only its kind; the lanes come with
// the field's own work, so it promotes nothing yet.
class InGameRoomPromoteField : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomPromoteField, InGameRoomBase)

 public:
  InGameRoomPromoteField() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Promote; }
  std::string GetRoomName() const override { return Config::PromoteFieldRoomName; }
  // One of its lanes promotes students of Student_Category `index`.
  bool IsPromoteStudent(int index) const {
    (void)index;
    return false;
  }
  // One of its lanes is Student_Promote row `index`.
  bool ContainsPromote(int index) const {
    (void)index;
    return false;
  }
};

}  // namespace Kestrune
