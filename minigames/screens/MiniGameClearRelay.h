#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

namespace Kestrune {

// Sits beside a board's clear animator: the clip's "CompleteLevelUp" event reaches the board page above it.
class MiniGameClearRelay : public engine::Behaviour {
  ENGINE_TYPE(MiniGameClearRelay, engine::Behaviour)

 public:
  void CompleteLevelUp();

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
