#include "academy/screens/PopupHelpinfoSucessPercent.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupHelpinfoSucessPercent);
ENGINE_DEFINE_FIELDS(PopupHelpinfoSucessPercent) { fields.Add("popupCloseBtn", &PopupHelpinfoSucessPercent::popupCloseBtn); }

void PopupHelpinfoSucessPercent::Awake() {
  UIBase::Awake();
  engine::Ref<PopupHelpinfoSucessPercent> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupHelpinfoSucessPercent* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
