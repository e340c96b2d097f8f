#pragma once

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"

namespace Kestrune {

// The burst where a bought room or house opens. So far only the effect itself; its look grows with the
// reward and goods effects.
class OpenEffect : public Effect {
  ENGINE_TYPE(OpenEffect, Effect)

 public:
  static EffectPathAttribute EffectPath() { return EffectKeys::OpenEffect; }
};

}  // namespace Kestrune
