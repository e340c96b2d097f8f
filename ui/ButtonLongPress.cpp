/*
 * Sorts a pointer hold into a tap, a long press or neither by the time it lasted. OnPointerDown
 * starts the press, Update adds frame time and fires the long press at its threshold, and
 * OnPointerUp judges what was accumulated until then. ResetPressInfo ends a press, while
 * bKeepLongPress outlives it and stops Update from timing until a tap clears it.
 */
#include "ui/ButtonLongPress.h"

#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/routine/Routine.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ButtonLongPress);
ENGINE_DEFINE_FIELDS(ButtonLongPress) {
  fields.Add("NormalTrigger", &ButtonLongPress::NormalTrigger)
      .Add("PressedTrigger", &ButtonLongPress::PressedTrigger)
      .Add("LongPressedTrigger", &ButtonLongPress::LongPressedTrigger)
      .Add("DisabledTrigger", &ButtonLongPress::DisabledTrigger)
      .Add("LongPressShowFxObj", &ButtonLongPress::LongPressShowFxObj)
      .Add("PressEventMaxTimeSec", &ButtonLongPress::PressEventMaxTimeSec)
      .Add("LongPressEventCallTimeSec", &ButtonLongPress::LongPressEventCallTimeSec)
      .Add("ToggleLongPressType", &ButtonLongPress::ToggleLongPressType)
      .Add("interactable", &ButtonLongPress::interactable)
      .Add("animator", &ButtonLongPress::animator);
}

namespace {
// The animator settles its first state during the first frames; the look is applied after them.
engine::Routine RefreshAfterTwoFrames(engine::Ref<ButtonLongPress> self) {
  co_await engine::WaitForEndOfFrame();
  co_await engine::WaitForEndOfFrame();
  // The button may be destroyed during the two waits, hence the Ref.
  if (ButtonLongPress* button = self.Get()) button->RefreshState(false);
}
}  // namespace

void ButtonLongPress::Awake() {
  if (!animator) animator = GetComponent<engine::Animator>();
}

void ButtonLongPress::OnEnable() {
  ShowFx(false);
  RefreshState(false);
}

void ButtonLongPress::Start() { StartCoroutine(RefreshAfterTwoFrames(engine::Ref<ButtonLongPress>(this))); }

void ButtonLongPress::OnDisable() {
  // With bPressed cleared, a release that arrives after disabling fires nothing.
  bPressed = false;
  ShowFx(false);
}

void ButtonLongPress::Play(const std::string& state) {
  engine::Animator* a = animator.Get();
  // A state the controller lacks is skipped, so the animator keeps its current look.
  if (a && a->runtimeAnimatorController() && a->HasState(0, state)) a->Play(state, 0, 0);
}

void ButtonLongPress::ShowFx(bool show) {
  if (engine::GameObject* fx = LongPressShowFxObj.Get()) fx->SetActive(show);
}

void ButtonLongPress::RefreshState(bool bForceUpdate) {
  engine::Animator* a = animator.Get();
  if (!a) return;
  const std::string& state = interactable ? NormalTrigger : DisabledTrigger;
  // This return also leaves the build-up effect untouched; only a replayed state hides it.
  if (!bForceUpdate && a->IsCurrentState(0, state)) return;
  Play(state);
  ShowFx(false);
}

void ButtonLongPress::SetInteractable(bool value) {
  if (value != interactable) {
    if (value) {
      Play(NormalTrigger);
    } else {
      Play(DisabledTrigger);
      ShowFx(false);
    }
  }
  interactable = value;
}

void ButtonLongPress::ResetPressInfo() {
  bPressed = false;
  bStartLongPress = false;
  PressElapsedTimeSec = 0;
}

void ButtonLongPress::ResetToNormal() {
  ResetPressInfo();
  bKeepLongPress = false;
  // Forced, so the state restarts even when the animator already shows it.
  RefreshState(true);
}

void ButtonLongPress::OnPointerDown(engine::PointerEventData&) {
  if (!interactable) return;
  PressElapsedTimeSec = 0;
  bPressed = true;
}

void ButtonLongPress::OnPointerUp(engine::PointerEventData&) {
  // A fired long press has already cleared bPressed, so its release ends here.
  if (!interactable || !bPressed) return;
  // Listeners of OnPressed may destroy this button; the Ref tells before members are touched
  // again.
  engine::Ref<ButtonLongPress> self(this);
  // While the long-pressed look is kept the elapsed time stays 0, so a release after a hold of any
  // length counts as the tap that ends it, provided PressEventMaxTimeSec is above 0.
  if (PressElapsedTimeSec < PressEventMaxTimeSec) {
    if (bKeepLongPress) {
      Play(NormalTrigger);
      bKeepLongPress = false;
    } else {
      Play(PressedTrigger);
    }
    OnPressed.Invoke();
    if (!self) return;
  }
  // With thresholds of 0.2 and 1 second, a release at 0.1 taps and one at 0.6 fires nothing; both
  // hide the effect here.
  if (PressElapsedTimeSec < LongPressEventCallTimeSec) ShowFx(false);
  ResetPressInfo();
}

void ButtonLongPress::OnButtonLongPressed() {
  // Set before the listeners run, so they already see the kept state.
  if (ToggleLongPressType) bKeepLongPress = true;
  Play(LongPressedTrigger);
  OnLongPressed.Invoke();
}

void ButtonLongPress::Update() {
  if (!bPressed || bKeepLongPress) return;
  if (!interactable) {
    ResetPressInfo();
    return;
  }
  PressElapsedTimeSec += engine::Time::deltaTime();
  if (!bStartLongPress && PressElapsedTimeSec >= PressEventMaxTimeSec) {
    bStartLongPress = true;
    // Switched off and on again, so an effect object that was still active gets activated afresh.
    ShowFx(false);
    ShowFx(true);
  }
  if (PressElapsedTimeSec >= LongPressEventCallTimeSec) {
    engine::Ref<ButtonLongPress> self(this);
    OnButtonLongPressed();
    // Clearing bPressed here makes the long press fire once per hold.
    if (self) ResetPressInfo();
  }
}

}  // namespace Kestrune
