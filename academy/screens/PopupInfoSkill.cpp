#include "academy/screens/PopupInfoSkill.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupInfoSkill);
ENGINE_DEFINE_FIELDS(PopupInfoSkill) { fields.Add("popupCloseBtn", &PopupInfoSkill::popupCloseBtn); }

void PopupInfoSkill::Awake() {
  UIBase::Awake();
  engine::Ref<PopupInfoSkill> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupInfoSkill* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
