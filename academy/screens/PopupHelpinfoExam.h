#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// The help screen about the promotion exam, opened by type with nothing to set up. Its pages come with the academy
// screens; so far it shows its template and closes.
class PopupHelpinfoExam : public UIBase {
  ENGINE_TYPE(PopupHelpinfoExam, UIBase)
  ENGINE_FIELDS(PopupHelpinfoExam)

 public:
  KR_UI_PATH(PopupHelpinfoExam);

  engine::Ref<engine::Button> popupCloseBtn;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
