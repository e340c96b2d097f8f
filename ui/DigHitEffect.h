#pragma once

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"

namespace Kestrune {

// The hit of the dig minigame's box opening; its look is all in its template.
class DigHitEffect : public Effect {
  ENGINE_TYPE(DigHitEffect, Effect)

 public:
  static EffectPathAttribute EffectPath() { return EffectKeys::DigHitEffect; }
};

}  // namespace Kestrune
