/*
 * Turns a left pointer click or a direct Press call into the onClick event; both pass the same
 * alive and interactable test in Press.
 */
#include "engine/ui/Button.h"

#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Button);
// Test drivers press buttons by name.
[[maybe_unused]] static const bool kPressForDrivers = [] {
  TypeRegistry::RegisterMethod<Button>("Press", &Button::Press, TypeRegistry::MethodCallers::EngineAndDriver);
  return true;
}();

void Button::OnPointerClick(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  Press();
}

void Button::Press() {
  if (!IsAlive() || !IsInteractable()) return;
  onClick_.Invoke();
}

}  // namespace engine
