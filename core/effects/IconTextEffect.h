#pragma once

#include <string>

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"
#include "core/ui/UIPathAttribute.h"

namespace engine {
class Animator;
class Image;
class Text;
class GameObject;
}  // namespace engine

namespace Kestrune {

// The floating income text over rooms: "+amount" with the coin of the current game, and its sound.
class IconTextEffect : public Effect {
  ENGINE_TYPE(IconTextEffect, Effect)
  ENGINE_FIELDS(IconTextEffect)

 public:
  static EffectPathAttribute EffectPath() { return EffectKeys::IconTextEffect; }
  static constexpr FloatingDepthAttribute FloatingDepth{3};
  static constexpr const char* MainCoinSprite = "Common_Icon_Goods_GameMoney";
  static constexpr const char* SeasonalCoinSprite = "Common_Icon_Goods_Seasonal_GameMoney";
  static constexpr const char* CoinSound = "effect_get_coin";

  engine::Ref<engine::Animator> ani;
  engine::Ref<engine::Text> text;
  engine::Ref<engine::Image> icon;
  engine::Ref<engine::GameObject> mainobj;
  engine::Ref<engine::GameObject> seasonalObj;

  // Shows "+" and the amount in the look of the current game (main or seasonal) and plays the coin sound here;
  // `playAni` plays "Show" from its start.
  void SetText(const std::string& amount, bool playAni);
};

}  // namespace Kestrune
