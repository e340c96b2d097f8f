#pragma once

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"

namespace Kestrune {

// The spark where a reward lands; its look is all in its template.
class GoodsHitEffect : public Effect {
  ENGINE_TYPE(GoodsHitEffect, Effect)

 public:
  static EffectPathAttribute EffectPath() { return EffectKeys::GoodsHitEffect; }
};

}  // namespace Kestrune
