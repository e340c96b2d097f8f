#pragma once

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"

namespace Kestrune {

// A puff of cloud over a room whose slots grow; its look is all in its template.
class CloudEffect : public Effect {
  ENGINE_TYPE(CloudEffect, Effect)

 public:
  static EffectPathAttribute EffectPath() { return EffectKeys::CloudEffect; }
};

}  // namespace Kestrune
