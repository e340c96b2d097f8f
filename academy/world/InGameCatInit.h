#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// A marker on the map that stands at a fixed position from its creation on.
class InGameCatInit : public engine::Behaviour {
  ENGINE_TYPE(InGameCatInit, engine::Behaviour)
  ENGINE_FIELDS(InGameCatInit)

 public:
  engine::Vector2 awakePosition{};

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
