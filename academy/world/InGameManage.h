#pragma once

#include "engine/scene/Component.h"

namespace Kestrune {

// The manage desk of the map. So far only its place; the desk's work comes with the manage desk.
class InGameManage : public engine::Behaviour {
  ENGINE_TYPE(InGameManage, engine::Behaviour)

 public:
  // Shows the figure's bubble button; the figure has none yet.
  void ActiveBubble() {}

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
