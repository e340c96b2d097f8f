/*
 * Fires OnPressed for taps and, from Update, for the repeats of a hold. Two flags carry a press:
 * `pressed` lets Update time repeats, and armed_ lets the release fire. pressedCnt links the two
 * paths, since Release fires only while no repeat has been counted.
 */
#include "ui/ButtonPressed.h"

#include "core/sound/SoundPlayer.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/time/Time.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ButtonPressed);
ENGINE_DEFINE_FIELDS(ButtonPressed) {
  fields.Add("interactable", &ButtonPressed::interactable)
      .Add("IsBtnSound", &ButtonPressed::IsBtnSound)
      .Add("click_interval", &ButtonPressed::click_interval)
      .Add("click_interval_fast", &ButtonPressed::click_interval_fast)
      .Add("fastPressCnt", &ButtonPressed::fastPressCnt)
      .Add("animator", &ButtonPressed::animator);
}

void ButtonPressed::Awake() {
  if (!animator) animator = GetComponent<engine::Animator>();
  if (animator && animator->runtimeAnimatorController()) Play(interactable ? kNormal : kDisabled);
}

void ButtonPressed::Play(const char* state) {
  engine::Animator* a = animator.Get();
  if (a && a->runtimeAnimatorController() && a->HasState(0, state)) a->Play(state, 0, 0);
}

void ButtonPressed::PlaySound() {
  if (!IsBtnSound) return;
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound(kSound);
}

void ButtonPressed::SetInteractable(bool value) {
  if (value != interactable) {
    // Looked up here as well, so the look can change even if Awake has not run yet.
    if (!animator) animator = GetComponent<engine::Animator>();
    if (value) {
      Play(kNormal);
    } else {
      Play(kDisabled);
      pressedCnt = 0;
      // The hold ends with the interactability: its release fires nothing.
      armed_ = false;
    }
  }
  interactable = value;
}

void ButtonPressed::OnPointerDown(engine::PointerEventData&) {
  if (!interactable) return;
  pressed = true;
  armed_ = true;
}

void ButtonPressed::OnPointerUp(engine::PointerEventData&) {
  if (!interactable) return;
  // Losing interactability or being disabled disarms the hold, so its release fires nothing even
  // if the button is usable again by then.
  if (!armed_) {
    pressed = false;
    return;
  }
  Release();
}

void ButtonPressed::Tap() {
  if (!interactable) return;
  Release();
}

void ButtonPressed::Release() {
  pressed = false;
  armed_ = false;
  if (pressedCnt < 1) {
    // A listener may destroy this button, so nothing of it is touched afterwards unless the Ref
    // still resolves.
    engine::Ref<ButtonPressed> self(this);
    Play(kPressed);
    OnPressed.Invoke();
    if (!self) return;
    PlaySound();
  }
  deltaTime = 0;
  pressedCnt = 0;
}

void ButtonPressed::OnDrag(engine::PointerEventData&) {}

// Leaves armed_ alone: after OnCancel the release still passes its check and, with pressedCnt back
// at 0, fires as a tap.
void ButtonPressed::ResetHold() {
  pressed = false;
  deltaTime = 0;
  pressedCnt = 0;
}

void ButtonPressed::OnCancel() { ResetHold(); }

void ButtonPressed::OnDisable() {
  ResetHold();
  armed_ = false;
}

void ButtonPressed::Update() {
  // A button made non-interactable by its owner shows so, even when its animator went back to "Normal".
  if (!interactable) {
    engine::Animator* a = animator.Get();
    if (a && a->IsCurrentState(0, kNormal) && a->HasState(0, kDisabled)) a->Play(kDisabled, 0, 0);
  }
  if (!pressed) return;
  if (!interactable) {
    pressed = false;
    armed_ = false;
    return;
  }
  // With the defaults, counts 0 to 9 wait 0.5 seconds each and later ones 0.03.
  const float interval = pressedCnt < fastPressCnt ? click_interval : click_interval_fast;
  // Tested before this frame's time is added, and any excess is dropped by the reset, so a long
  // frame yields one repeat, not several.
  if (deltaTime > interval) {
    engine::Ref<ButtonPressed> self(this);
    Play(kPressed);
    PlaySound();
    OnPressed.Invoke();
    if (!self) return;
    ++pressedCnt;
    deltaTime = 0;
  }
  deltaTime += engine::Time::deltaTime();
}

}  // namespace Kestrune
