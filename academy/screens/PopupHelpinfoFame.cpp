#include "academy/screens/PopupHelpinfoFame.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupHelpinfoFame);
ENGINE_DEFINE_FIELDS(PopupHelpinfoFame) { fields.Add("popupCloseBtn", &PopupHelpinfoFame::popupCloseBtn); }

void PopupHelpinfoFame::Awake() {
  UIBase::Awake();
  engine::Ref<PopupHelpinfoFame> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupHelpinfoFame* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
