/*
 * Keeps icons in step with a toggle and runs a callback when it goes on. Awake subscribes to the
 * toggle; its change event leads to OnClickSwitch, which sets the icons first and then decides
 * about `onClick`. SetToggle takes the same route with `skipEventTrigger` raised.
 */
#include "ui/SwitchController.h"

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Toggle.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(SwitchController);
ENGINE_DEFINE_FIELDS(SwitchController) {
  fields.Add("switchToggle", &SwitchController::switchToggle)
      .Add("onIcon", &SwitchController::onIcon)
      .Add("offIcon", &SwitchController::offIcon);
}

void SwitchController::Awake() {
  engine::Ref<SwitchController> self(this);
  if (engine::Toggle* toggle = switchToggle.Get())
    toggle->onValueChanged().AddListener([self](bool on) {
      if (SwitchController* me = self.Get()) me->OnClickSwitch(on);
    });
}

void SwitchController::SetToggle(bool on) {
  engine::Toggle* toggle = switchToggle.Get();
  if (!toggle) return;
  // Raised before SetIsOn because the listener runs inside that call: the icons still change, but
  // `onClick` is held back.
  skipEventTrigger = true;
  toggle->SetIsOn(on);
  // A switch already in that state raised nothing: the flag must not swallow the next real switch.
  skipEventTrigger = false;
}

void SwitchController::SetObject(bool on) {
  for (const auto& icon : onIcon) KrUtility::SetActiveCheck(icon, on);
  for (const auto& icon : offIcon) KrUtility::SetActiveCheck(icon, !on);
}

void SwitchController::OnClickSwitch(bool on) {
  SetObject(on);
  if (!skipEventTrigger && on && onClick) {
    auto action = onClick;  // the action may replace itself
    action();
  }
  skipEventTrigger = false;
}

}  // namespace Kestrune
