#pragma once

#include <functional>
#include <string>

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/math/Vector.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class GameObject;
class Image;
class Text;
}  // namespace engine

namespace Kestrune {

// One reward icon that is not a currency (a card, an item, a box...) with its count and an optional title,
// flown in two legs: to a middle point, a hold there, then on to the HUD.
class GoodEffect : public Effect {
  ENGINE_TYPE(GoodEffect, Effect)
  ENGINE_FIELDS(GoodEffect)

 public:
  static EffectPathAttribute EffectPath() { return EffectKeys::GoodEffect; }
  // A title holds the icon this much longer at the middle point.
  static constexpr float kTitleHold = 1.5f;
  static constexpr const char* kLandSound = "get";

  engine::Ref<engine::Image> icon;
  engine::Ref<engine::GameObject> seasonalRoot;
  engine::Ref<engine::Image> seasonalFrame;
  engine::Ref<engine::Image> Bg;
  engine::Ref<engine::Image> Frame;
  engine::Ref<engine::Animator> animator;
  float firstMoveTime = 0.5f;
  float secondMoveTime = 1.5f;
  float firstEffectTime = 0.7f;
  engine::Vector3 iconIdleScale{1, 1, 1};
  engine::Ref<engine::Text> itemCnt;
  engine::Ref<engine::GameObject> hitEffect;
  engine::Ref<engine::Text> titleText;
  engine::Ref<engine::GameObject> ClothEffect;

  void Set(int goodsType, int goodsIdx, const engine::BigInteger& goodsCnt, std::function<void()> OnEnd,
           const std::string& viewText, const std::string& aniName, engine::Vector3 worldStartPos,
           engine::Vector3 worldMiddlePos, engine::Vector3 worldEndPos, float delay);

  // One goods icon on a curved way to the HUD: up from the start to a point above the middle of the way, then
  // down to the end. The grade is the card's, shown by the icon's frame where the art has one.
  void SetCurveMove(engine::Vector3 worldStartPos, engine::Vector3 worldEndPos, int goodsType, int goodsIdx,
                    int grade, std::function<void()> OnEnd, float delay);
  // Height of the curve's top over the straight way, in world units of the UI.
  static constexpr float kCurveRise = 200;

  // The flight is driven by Set alone.
  void Play(engine::Vector3, engine::Transform*) override {}
  void Play() override {}

  // Ends a flight still in the air: its landing and its end run now, once; its later steps never run.
  void FinishFlight();
  bool IsFlying() const { return !landed_; }

 protected:
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Land();
  void KillFlight();

  engine::Sequence flight_;
  std::function<void()> onEnd_;
  int goodsType_ = -1;
  int goodsIdx_ = -1;
  bool landed_ = true;
  // The icon's scale as laid out, taken at the first flight.
  engine::Vector3 iconScale_{1, 1, 1};
  bool iconScaleKept_ = false;
  // Counts the flights of this instance: a step of an earlier one does nothing.
  int flightNumber_ = 0;
};

}  // namespace Kestrune
