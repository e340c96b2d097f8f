#include "ui/PopupOption.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupOption);
ENGINE_DEFINE_FIELDS(PopupOption) { fields.Add("popupCloseBtn", &PopupOption::popupCloseBtn); }

void PopupOption::Awake() {
  UIBase::Awake();
  engine::Ref<PopupOption> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupOption* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
