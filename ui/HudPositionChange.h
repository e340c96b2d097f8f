#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// Moves its rectangle to one of two authored places half a second after it first runs: one for the main mode,
// one for the other modes.
class HudPositionChange : public engine::Behaviour {
  ENGINE_TYPE(HudPositionChange, engine::Behaviour)
  ENGINE_FIELDS(HudPositionChange)

 public:
  static constexpr float kDelaySeconds = 0.5f;

  engine::Vector3 MainVec;
  engine::Vector3 SeasonalVec;

  // The place for the current game type, now.
  void Apply();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Start() override;
};

}  // namespace Kestrune
