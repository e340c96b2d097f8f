#pragma once

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"

namespace Kestrune {

// The burst over a room or facility that opens; its look is all in its template.
class OpenEffect : public Effect {
  ENGINE_TYPE(OpenEffect, Effect)

 public:
  static EffectPathAttribute EffectPath() { return EffectKeys::OpenEffect; }
};

}  // namespace Kestrune
