#pragma once

#include <cstdint>
#include <functional>

#include "engine/scene/Component.h"

namespace Kestrune {

// A piece of a rail decoration; `OnEnd` is held for its owner, and nothing sets or runs it yet.
class RailPieceComponent : public engine::Behaviour {
  ENGINE_TYPE(RailPieceComponent, engine::Behaviour)

 public:
  std::function<void()> OnEnd;

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
