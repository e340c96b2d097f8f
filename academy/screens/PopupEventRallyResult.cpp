#include "academy/screens/PopupEventRallyResult.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupEventRallyResult);
ENGINE_DEFINE_FIELDS(PopupEventRallyResult) { fields.Add("popupCloseBtn", &PopupEventRallyResult::popupCloseBtn); }

void PopupEventRallyResult::Awake() {
  UIBase::Awake();
  engine::Ref<PopupEventRallyResult> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupEventRallyResult* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
