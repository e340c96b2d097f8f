#include "engine/ui/Button.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Button);

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  Press();
}

void Button::Press() {
  if (!IsAlive() || !IsInteractable()) return;
  onClick_.Invoke();
}

}  // namespace engine
