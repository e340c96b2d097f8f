/*
 * Tweens a target between its resting scale and a pressed one. Awake records the resting scale,
 * the pointer handlers choose the direction, and StartAni replaces the running tween.
 */
#include "ui/ButtonScale.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/tween/Ease.h"
#include "engine/tween/TweenShortcuts.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ButtonScale);
ENGINE_DEFINE_FIELDS(ButtonScale) {
  fields.Add("tweenTarget", &ButtonScale::tweenTarget)
      .Add("pressed", &ButtonScale::pressed)
      .Add("duration", &ButtonScale::duration);
}

void ButtonScale::Awake() {
  button = GetComponent<engine::Button>();
  // Leaves before isInit is set, so OnDisable won't write the default mScale to the target.
  if (!button) {
    engine::Destroy(this);
    return;
  }
  if (isInit) return;
  isInit = true;
  if (!tweenTarget) tweenTarget = transform();
  mScale = tweenTarget->localScale();
}

void ButtonScale::StartAni(bool down) {
  // The old tween must stop first, or both would write the scale.
  tweenerCore.Kill();
  engine::Transform* target = tweenTarget.Get();
  if (!target) return;
  // A resting scale of (2, 2, 1) with the default factors goes to (1.8, 1.8, 1).
  const engine::Vector3 to = down ? engine::Vector3{mScale.x * pressed.x, mScale.y * pressed.y, mScale.z * pressed.z}
                                  : mScale;
  tweenerCore = engine::TweenScale(target, to, duration).SetEase(engine::Ease::Linear).SetUpdate(true);
}

void ButtonScale::OnPointerDown(engine::PointerEventData&) {
  isPress = true;
  StartAni(true);
}

void ButtonScale::OnPointerUp(engine::PointerEventData&) {
  isPress = false;
  StartAni(false);
}

void ButtonScale::OnPointerEnter(engine::PointerEventData&) {
  if (isPress) StartAni(true);
}

void ButtonScale::OnPointerExit(engine::PointerEventData&) {
  // isPress stays set, so sliding back onto the button presses it down again.
  if (isPress) StartAni(false);
}

void ButtonScale::InitScale() {
  tweenerCore.Kill();
  if (engine::Transform* target = tweenTarget.Get()) target->SetLocalScale(mScale);
}

void ButtonScale::OnDisable() {
  if (isInit) InitScale();
}

}  // namespace Kestrune
