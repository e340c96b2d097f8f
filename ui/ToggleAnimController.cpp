/*
 * Mirrors a toggle's state into an animator and gives presses a delayed sound. OnEnable plays the
 * present state and records it; Update polls the toggle and plays a state when a watched value
 * differs. Both routes end in TriggerAndPlay, where `curTrigger` suppresses repeats. The pointer
 * handlers touch the toggle or the sound and leave the animation to the polling.
 */
#include "ui/ToggleAnimController.h"

#include "core/sound/SoundPlayer.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Toggle.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ToggleAnimController);
ENGINE_DEFINE_FIELDS(ToggleAnimController) {
  fields.Add("IsBtnSound", &ToggleAnimController::IsBtnSound)
      .Add("toggle", &ToggleAnimController::toggle)
      .Add("anim", &ToggleAnimController::anim)
      .Add("pressTime", &ToggleAnimController::pressTime);
}

namespace {
engine::Routine PressSound(engine::Ref<ToggleAnimController> self, float seconds) {
  co_await engine::WaitForSeconds(seconds);
  // The component may be gone after the wait, so it is looked up again before use.
  ToggleAnimController* me = self.Get();
  if (!me || !me->IsBtnSound) co_return;
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound("btn");
}
}  // namespace

void ToggleAnimController::Awake() {
  // Authored references win; missing ones are sought on the same object, and without both the
  // component removes itself.
  if (!toggle) toggle = GetComponent<engine::Toggle>();
  if (!anim) anim = GetComponent<engine::Animator>();
  if (!toggle || !anim) engine::Destroy(this);
}

void ToggleAnimController::OnEnable() {
  engine::Toggle* t = toggle.Get();
  if (!t || !anim) return;
  // Forgetting the last state lets the current one play again, which TriggerAndPlay would
  // otherwise skip as a repeat.
  curTrigger.clear();
  Refresh(false, false);
  // The watches have seen these values: the refresh above has just applied them.
  watched_ = true;
  lastInteractable_ = t->interactable();
  lastOn_ = t->isOn();
}

void ToggleAnimController::Update() {
  engine::Toggle* t = toggle.Get();
  if (!t) return;
  const bool interactable = t->interactable();
  const bool on = t->isOn();
  if (interactable != lastInteractable_) {
    lastInteractable_ = interactable;
    if (!interactable) TriggerAndPlay(kDisabled, false);
  }
  if (on != lastOn_) {
    lastOn_ = on;
    TriggerAndPlay(on ? kSelected : kNormal, false);
  }
}

void ToggleAnimController::Refresh(bool reset, bool end) {
  engine::Toggle* t = toggle.Get();
  if (!t) return;
  if (reset) curTrigger.clear();
  if (t->interactable())
    TriggerAndPlay(t->isOn() ? kSelected : kNormal, end);
  else
    TriggerAndPlay(kDisabled, false);
}

void ToggleAnimController::TriggerAndPlay(const std::string& key, bool end) {
  if (key == curTrigger) return;
  engine::Animator* a = anim.Get();
  if (!a) return;
  // A trigger left set by an earlier state could fire later and pull the animator away from `key`.
  for (const char* trigger : {kDisabled, kSelected, kNormal})
    if (a->HasParameter(trigger)) a->ResetTrigger(trigger);
  if (a->HasState(0, key)) a->Play(key, 0, end ? 1.0f : 0.0f);
  if (a->HasParameter(key)) a->SetTrigger(key);
  curTrigger = key;
}

void ToggleAnimController::OnPointerClick(engine::PointerEventData&) {
  engine::Toggle* t = toggle.Get();
  if (t && t->isActiveAndEnabled() && t->interactable() && !t->isOn()) t->SetIsOn(true);
}

void ToggleAnimController::OnPointerDown(engine::PointerEventData&) {
  engine::Toggle* t = toggle.Get();
  if (!t || !t->isActiveAndEnabled() || !t->interactable()) return;
  // Replaces a sound still waiting: with pressTime 0.02, presses at 0 and 0.01 give one sound, at
  // 0.03.
  StopCoroutine(waitPressed);
  waitPressed = StartCoroutine(PressSound(engine::Ref<ToggleAnimController>(this), pressTime));
}

}  // namespace Kestrune
