#pragma once

#include <functional>

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"

namespace Kestrune {

// A supply figure of the seasonal stage (0 the elixir, 1 the gold). So far it reports its widgets loaded at
// once; its looks and taps come with the seasonal main objects.
class InGameSeasonalSupplyNPC : public engine::Behaviour {
  ENGINE_TYPE(InGameSeasonalSupplyNPC, engine::Behaviour)
  ENGINE_FIELDS(InGameSeasonalSupplyNPC)

 public:
  int supplyType = 0;

  void LoadUI(std::function<void()> done) {
    if (done) done();
  }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
