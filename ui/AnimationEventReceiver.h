#pragma once

#include <cstdint>

#include "engine/assets/AuthoredEvent.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// Relays the animation event "Action" to code: the listeners written in the template, then those code added.
// Owners may replace the whole event (a room binds each slot's receiver to its slot) or its code listeners.
class AnimationEventReceiver : public engine::Behaviour {
  ENGINE_TYPE(AnimationEventReceiver, engine::Behaviour)
  ENGINE_FIELDS(AnimationEventReceiver)

 public:
  engine::AuthoredEvent callEvent;

  void Action();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
