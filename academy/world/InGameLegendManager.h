#pragma once

#include "engine/scene/Component.h"

namespace Kestrune {

class InGameAcademyStage;

// A legendary manager standing on the map. So far its set-up step only; walking and abilities come with the
// legendary managers' work.
class InGameLegendManager : public engine::Behaviour {
  ENGINE_TYPE(InGameLegendManager, engine::Behaviour)

 public:
  virtual void InitLegend(InGameAcademyStage* stage) { (void)stage; }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
