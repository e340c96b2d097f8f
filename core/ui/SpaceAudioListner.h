#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/scene/Component.h"

namespace engine {
class Transform;
}

namespace Kestrune {

// Keeps the audio listener's object over a target (the camera) every frame: at the target's x and y on the
// sound plane z = 0, with its z angle at -180. Without a target it stays where it is.
class SpaceAudioListner : public engine::Behaviour {
  ENGINE_TYPE(SpaceAudioListner, engine::Behaviour)
  ENGINE_FIELDS(SpaceAudioListner)

 public:
  engine::Ref<engine::Transform> TargetTr;

 protected:
  uint8_t FrameCalls() const override { return kCallUpdate; }
  void Update() override;
};

}  // namespace Kestrune
