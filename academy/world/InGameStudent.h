#pragma once

#include "engine/scene/Component.h"

namespace Kestrune {

// A student walking the academy: pooled by the stage, restored from and written to the save.
class InGameStudent : public engine::Behaviour {
  ENGINE_TYPE(InGameStudent, engine::Behaviour)
};

}  // namespace Kestrune
