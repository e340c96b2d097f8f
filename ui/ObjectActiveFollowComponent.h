#pragma once

#include <cstdint>

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// A debugging aid: logs its object's name with " is active true" on each activation and " is active false" on
// each deactivation.
class ObjectActiveFollowComponent : public engine::Behaviour {
  ENGINE_TYPE(ObjectActiveFollowComponent, engine::Behaviour)

 protected:
  void OnEnable() override;
  void OnDisable() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
