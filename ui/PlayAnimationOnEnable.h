#pragma once

#include <cstdint>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// Plays one clip of its object's animator by itself while the object is active (the controller's own states
// wait meanwhile).
class PlayAnimationOnEnable : public engine::Behaviour {
  ENGINE_TYPE(PlayAnimationOnEnable, engine::Behaviour)
  ENGINE_FIELDS(PlayAnimationOnEnable)

 public:
  // The clip's name in the animator's controller.
  std::string animationClip;
  // The handle of the playing clip; 0 while none plays.
  int playableGraph = 0;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
