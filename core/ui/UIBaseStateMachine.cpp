/*
 * Turns state changes of an animator into the show and hide steps of the UIBase on the same
 * object, looking the screen up anew at each event.
 */
#include "core/ui/UIBaseStateMachine.h"

#include "core/ui/UIBase.h"
#include "engine/scene/GameObject.h"

namespace Kestrune {

ENGINE_REGISTER_STATE_BEHAVIOUR(UIBaseStateMachine);

namespace {
UIBase* ScreenOf(engine::Animator& animator) {
  engine::GameObject* go = animator.gameObject();
  return go ? go->GetComponent<UIBase>() : nullptr;
}
}  // namespace

void UIBaseStateMachine::OnStateEnter(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) {
  UIBase* screen = ScreenOf(animator);
  if (!screen) return;
  // Runs again if the animator comes back to "Idle"; the one-shot callbacks were cleared the first
  // time, so they stay silent unless set anew.
  if (state.IsName(kIdleState))
    screen->OnShowAfter();
  else if (state.IsName(kHideState))
    screen->OnHideBefore();
}

void UIBaseStateMachine::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) {
  UIBase* screen = ScreenOf(animator);
  if (!screen) return;
  if (state.IsName(kInitState))
    screen->OnShowBefore();
  else if (state.IsName(kHideState))
    screen->OnHideAfter();
}

}  // namespace Kestrune
