#pragma once

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/tween/Tween.h"

namespace engine {
class Animator;
class GameObject;
}  // namespace engine

namespace Kestrune {

// The stars that burst from the receiving bag as a reward is collected; it stays where it was placed.
class GetRewardCollectStar : public Effect {
  ENGINE_TYPE(GetRewardCollectStar, Effect)
  ENGINE_FIELDS(GetRewardCollectStar)

 public:
  static EffectPathAttribute EffectPath() { return EffectKeys::GetRewardCollectStar; }
  // The burst shows this long before the effect goes back to its pool.
  static constexpr float kStopTime = 0.2f;

  engine::Ref<engine::Transform> bagTrans;
  engine::Ref<engine::Animator> bagAnim;
  engine::Ref<engine::GameObject> fxObj;

  // Hides the burst; the effect is not moved.
  void Play() override;
  void Play(engine::Vector3, engine::Transform*) override {}
  // The burst and the bag's "Hide", then back to the pool.
  void Stop() override;
  engine::Transform* GetEndPos() const { return bagTrans.Get(); }

 protected:
  void OnDestroy() override;

 private:
  engine::Sequence stop_;
};

}  // namespace Kestrune
