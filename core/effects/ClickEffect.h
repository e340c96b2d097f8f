#pragma once

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"

namespace Kestrune {

// The tap effect at every release of the primary pointer.
class ClickEffect : public Effect {
  ENGINE_TYPE(ClickEffect, Effect)

 public:
  static EffectPathAttribute EffectPath() { return EffectKeys::ClickEffect; }
  void Play(engine::Vector3 worldPos, engine::Transform* followTrans) override { Effect::Play(worldPos, followTrans); }
};

}  // namespace Kestrune
