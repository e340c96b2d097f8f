#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// The promotion field's page. So far it knows which page of lanes it shows and closes; its lanes come with the
// promotion screens.
class PageStudentPromoteField : public UIBase {
  ENGINE_TYPE(PageStudentPromoteField, UIBase)
  ENGINE_FIELDS(PageStudentPromoteField)

 public:
  KR_UI_PATH(PageStudentPromoteField);

  engine::Ref<engine::Button> popupCloseBtn;
  // The page of lanes shown; -1 before Init.
  int pageIdx = -1;

  void Init(int idx) { pageIdx = idx; }

 protected:
  void Awake() override;
};

}  // namespace Kestrune
