#include "academy/screens/PopupRecruit.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupRecruit);
ENGINE_DEFINE_FIELDS(PopupRecruit) { fields.Add("popupCloseBtn", &PopupRecruit::popupCloseBtn); }

void PopupRecruit::Awake() {
  UIBase::Awake();
  engine::Ref<PopupRecruit> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupRecruit* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
