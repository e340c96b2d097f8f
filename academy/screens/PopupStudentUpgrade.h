#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// The grade popup of one student category; the new-student announcement opens it. Its level list and rewards come with
// the academy screens; so far it holds its category and closes.
class PopupStudentUpgrade : public UIBase {
  ENGINE_TYPE(PopupStudentUpgrade, UIBase)
  ENGINE_FIELDS(PopupStudentUpgrade)

 public:
  KR_UI_PATH(PopupStudentUpgrade);

  engine::Ref<engine::Button> popupCloseBtn;

  // The category shown and how it was opened (1 for a newly obtained kind).
  int categoryIdx = -1;
  int openFlag = 0;

  void Init(int category, int flag) {
    categoryIdx = category;
    openFlag = flag;
  }

 protected:
  void Awake() override;
};

}  // namespace Kestrune
