#include "academy/screens/PopupHelpinfoExam.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupHelpinfoExam);
ENGINE_DEFINE_FIELDS(PopupHelpinfoExam) { fields.Add("popupCloseBtn", &PopupHelpinfoExam::popupCloseBtn); }

void PopupHelpinfoExam::Awake() {
  UIBase::Awake();
  engine::Ref<PopupHelpinfoExam> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupHelpinfoExam* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
