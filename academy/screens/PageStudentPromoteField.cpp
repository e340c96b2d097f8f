#include "academy/screens/PageStudentPromoteField.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageStudentPromoteField);
ENGINE_DEFINE_FIELDS(PageStudentPromoteField) { fields.Add("popupCloseBtn", &PageStudentPromoteField::popupCloseBtn); }

void PageStudentPromoteField::Awake() {
  UIBase::Awake();
  engine::Ref<PageStudentPromoteField> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PageStudentPromoteField* popup = self.Get()) popup->Hide();
    });
}

}  // namespace Kestrune
