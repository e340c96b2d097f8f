#pragma once

#include <string>

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"

namespace engine {
class Animator;
class Image;
class Text;
class GameObject;
}  // namespace engine

namespace Kestrune {

// The floating income text over rooms; draws at floating depth 3.
class IconTextEffect : public Effect {
  ENGINE_TYPE(IconTextEffect, Effect)
  ENGINE_FIELDS(IconTextEffect)

 public:
  static EffectPathAttribute EffectPath() { return EffectKeys::IconTextEffect; }
  static constexpr int FloatingDepth = 3;

  engine::Ref<engine::Animator> ani;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::GameObject> mainobj;
  engine::Ref<engine::GameObject> seasonalObj;

  // Shows "+" and the amount; `seasonal` picks the seasonal look.
  void SetText(const std::string& amount, bool playAni, bool seasonal = false);
};

}  // namespace Kestrune
