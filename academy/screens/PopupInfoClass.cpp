#include "academy/screens/PopupInfoClass.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupInfoClass);
ENGINE_DEFINE_FIELDS(PopupInfoClass) { fields.Add("popupCloseBtn", &PopupInfoClass::popupCloseBtn); }

void PopupInfoClass::Awake() {
  UIBase::Awake();
  engine::Ref<PopupInfoClass> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupInfoClass* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
