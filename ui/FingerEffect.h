#pragma once

#include <functional>

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/math/Vector.h"
#include "engine/reactive/ObservableValue.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Camera;
class GameObject;
}  // namespace engine

namespace Kestrune {

class Mission_DataData;

// The pointing finger that guides the player to a target: it follows the target (projected from the world when
// asked), and leaves when the guided mission reaches its goal, when the target goes away, or when the player taps
// or presses back once it has been shown a moment.
class FingerEffect : public Effect {
  ENGINE_TYPE(FingerEffect, Effect)
  ENGINE_FIELDS(FingerEffect)

 public:
  static EffectPathAttribute EffectPath() { return EffectKeys::FingerEffect; }

  engine::Ref<engine::Camera> cam;
  bool isWorldSpace = false;
  engine::Vector3 offset{};
  float ClickWaitTime = 0.3f;
  bool ClickRemovable = true;
  float clickWaitTimer = 0;
  // Runs once, when the click wait has passed.
  std::function<void()> actionOnEnable;

  void Play(engine::Vector3 worldPos, engine::Transform* followTrans) override;
  void Play() override;
  void SetOffset(engine::Vector3 value) { offset = value; }
  // A world target is projected through the current game mode's world camera.
  void IsWorldSpace(bool worldSpace);
  void SetReverse(bool isReverse);
  // Leaves once the value reaches the mission's goal (falls to it, for a time mission); a value already there
  // sends it away at once.
  void SubscribeMission(const engine::ObservableValue<engine::BigInteger>& valueProp, const Mission_DataData& td);
  // The same for the content mission in progress, when there is one.
  void SubscribeContentMission();
  // Leaves when the target is destroyed or no longer active.
  void SubscribeObject(engine::GameObject* target);

 protected:
  void Update() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void Leave();
  void Reset();

  engine::Subscription missionDisposable;
  engine::Subscription subscribeObjectDisposable;
  engine::Ref<engine::GameObject> watched_;
  bool watching_ = false;
};

}  // namespace Kestrune
