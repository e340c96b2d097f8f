#pragma once

#include <cstdint>

#include "engine/scene/Component.h"

namespace Kestrune {

// A marker laid out on images that must keep their sprite; it does nothing by itself.
class BlockImageChange : public engine::Behaviour {
  ENGINE_TYPE(BlockImageChange, engine::Behaviour)

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
