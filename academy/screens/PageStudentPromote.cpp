#include "academy/screens/PageStudentPromote.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageStudentPromote);
ENGINE_DEFINE_FIELDS(PageStudentPromote) { fields.Add("popupCloseBtn", &PageStudentPromote::popupCloseBtn); }

void PageStudentPromote::Awake() {
  UIBase::Awake();
  engine::Ref<PageStudentPromote> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PageStudentPromote* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
