#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Kestrune {

// The theme's main object, which the served guests strike. So far its two transforms; its bar, feeds and
// step-ups come with the seasonal main objects.
class InGameSeasonalMainObj : public engine::Behaviour {
  ENGINE_TYPE(InGameSeasonalMainObj, engine::Behaviour)
  ENGINE_FIELDS(InGameSeasonalMainObj)

 public:
  // Where the camera and the tutorial look; where the strikes land.
  engine::Ref<engine::Transform> focusTrans;
  engine::Ref<engine::Transform> damageTrans;

  void Init() {}
  void PlayStepAction() {}
  void PlayFeedAction() {}

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
