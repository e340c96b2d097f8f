#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// Gives every direct child of its object that has no animator optimizer one of its own, with these periods,
// on its first frame (a container of figures made at run time).
class InGameAnimatorOptimizerSpawning : public engine::Behaviour {
  ENGINE_TYPE(InGameAnimatorOptimizerSpawning, engine::Behaviour)
  ENGINE_FIELDS(InGameAnimatorOptimizerSpawning)

 public:
  float visibleAnimatorUpdateInterval = 0.022f;
  float unvisibleAnimatorUpdateInterval = 1;

 protected:
  void Start() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
