#pragma once

#include "engine/scene/Component.h"

namespace Kestrune {

// The recruit point of the map. So far only its place; the promotion guide comes with the recruit work.
class InGameRecruit : public engine::Behaviour {
  ENGINE_TYPE(InGameRecruit, engine::Behaviour)

 public:
  // Shows the figure's bubble button; the figure has none yet.
  void ActiveBubble() {}

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
