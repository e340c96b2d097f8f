#pragma once

#include "engine/scene/Component.h"

namespace Kestrune {

// The magic tree of the map. So far only the signal that it is in place, which the stage's start-of-stage popups
// wait for; its reward box, cooldown counter and harvest come with the magic tree.
class InGameMagicTree : public engine::Behaviour {
  ENGINE_TYPE(InGameMagicTree, engine::Behaviour)

 protected:
  void Awake() override;
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
