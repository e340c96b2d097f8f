#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// The promotion room's page. So far it knows which room it shows and closes; its grades and upgrades come with
// the promotion screens.
class PageStudentPromote : public UIBase {
  ENGINE_TYPE(PageStudentPromote, UIBase)
  ENGINE_FIELDS(PageStudentPromote)

 public:
  KR_UI_PATH(PageStudentPromote);

  engine::Ref<engine::Button> popupCloseBtn;
  // The promotion room shown; -1 before Init.
  int roomIdx = -1;

  void Init(int idx) { roomIdx = idx; }

 protected:
  void Awake() override;
};

}  // namespace Kestrune
