#pragma once

#include "academy/economy/FeedbackSystem.h"
#include "academy/world/InGameRoomBase.h"
#include "core/config/Config.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace Kestrune {

// The admission office, the first room of every student. So far only its kind; desks, rewards and the panel
// come with the admission office's own work.
class InGameRoomAdmission : public InGameRoomBase {
  ENGINE_TYPE(InGameRoomAdmission, InGameRoomBase)

 public:
  InGameRoomAdmission() { WaitLineFeedBackKey = FeedbackSystem::FB_WaitLineBad_Addmiss; }
  std::string GetRoomName() const override { return Config::AdmissionRoomName; }
};

// The admission office of the opening tutorial on stage 1.
class InGameRoomAdmissionTutorial : public InGameRoomAdmission {
  ENGINE_TYPE(InGameRoomAdmissionTutorial, InGameRoomAdmission)
  ENGINE_FIELDS(InGameRoomAdmissionTutorial)

 public:
  // What the opening tutorial asks the player to touch.
  engine::Ref<engine::GameObject> touchTarget;
};

}  // namespace Kestrune
