#include "academy/screens/PopupEventSupport.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupEventSupport);
ENGINE_DEFINE_FIELDS(PopupEventSupport) { fields.Add("popupCloseBtn", &PopupEventSupport::popupCloseBtn); }

void PopupEventSupport::Awake() {
  UIBase::Awake();
  engine::Ref<PopupEventSupport> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupEventSupport* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
