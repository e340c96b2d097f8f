#include "academy/screens/PopupStudentUpgrade.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupStudentUpgrade);
ENGINE_DEFINE_FIELDS(PopupStudentUpgrade) { fields.Add("popupCloseBtn", &PopupStudentUpgrade::popupCloseBtn); }

void PopupStudentUpgrade::Awake() {
  UIBase::Awake();
  engine::Ref<PopupStudentUpgrade> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupStudentUpgrade* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
