/*
 * Links an inner button to an outer one: Awake fills in missing references, then hooks the inner
 * button's click to OnClick.
 */
#include "ui/DisableButton.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/EventSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(DisableButton);
ENGINE_DEFINE_FIELDS(DisableButton) {
  fields.Add("parentBtn", &DisableButton::parentBtn).Add("thisBtn", &DisableButton::thisBtn);
}

void DisableButton::Awake() {
  // Runs before the hookup, which needs thisBtn. The listener holds a Ref rather than this, so a
  // click after the component is gone does nothing.
  CheckButton();
  engine::Ref<DisableButton> self(this);
  if (engine::Button* button = thisBtn.Get())
    button->onClick().AddListener([self] {
      if (DisableButton* me = self.Get()) me->OnClick();
    });
}

void DisableButton::CheckButton() {
  if (!parentBtn) parentBtn = gameObject()->GetComponentInParent<engine::Button>();
  if (!thisBtn) thisBtn = GetComponent<engine::Button>();
}

void DisableButton::OnClick() {
  engine::Button* parent = parentBtn.Get();
  if (!parent) return;
  engine::PointerEventData data;
  parent->OnPointerExit(data);
}

}  // namespace Kestrune
