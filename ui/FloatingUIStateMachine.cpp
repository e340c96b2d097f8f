#include "ui/FloatingUIStateMachine.h"

#include "academy/world/InGameFloatingUI.h"
#include "core/util/KrUtility.h"
#include "engine/scene/GameObject.h"

namespace Kestrune {

ENGINE_REGISTER_STATE_BEHAVIOUR(FloatingUIStateMachine);

void FloatingUIStateMachine::OnStateExit(engine::Animator& animator, const engine::AnimatorStateInfo& state, int) {
  if (!state.IsName(kHide)) return;
  engine::GameObject* go = animator.gameObject();
  InGameFloatingUI* widget = go ? go->GetComponent<InGameFloatingUI>() : nullptr;
  // A Show that interrupts the hide leaves "Hide" too; the widget is wanted then and stays.
  if (widget && widget->isHide) KrUtility::SetActiveCheck(go, false);
}

}  // namespace Kestrune
