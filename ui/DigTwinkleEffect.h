#pragma once

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"

namespace Kestrune {

// The twinkle of the dig minigame's answer check; its look is all in its template.
class DigTwinkleEffect : public Effect {
  ENGINE_TYPE(DigTwinkleEffect, Effect)

 public:
  static EffectPathAttribute EffectPath() { return EffectKeys::DigTwinkleEffect; }
};

}  // namespace Kestrune
