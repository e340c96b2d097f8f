#include "academy/screens/PageStudentPromoteField.h"

#include "academy/world/InGameRoomPromoteField.h"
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

void PageStudentPromoteField::Init(int idx, const std::vector<PromoteInfo>& promoteList) {
  pageIdx = idx;
  lanes.clear();
  for (const PromoteInfo& lane : promoteList)
    lanes.push_back({lane.Index, lane.GetData(), lane.GetNextGrade(), lane.GetRoomName()});
}

}  // namespace Kestrune
