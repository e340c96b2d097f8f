#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// The help popup about success rates, opened by type with nothing to set up. Its pages come with the academy
// screens; so far it shows its template and closes.
class PopupHelpinfoSucessPercent : public UIBase {
  ENGINE_TYPE(PopupHelpinfoSucessPercent, UIBase)
  ENGINE_FIELDS(PopupHelpinfoSucessPercent)

 public:
  KR_UI_PATH(PopupHelpinfoSucessPercent);

  engine::Ref<engine::Button> popupCloseBtn;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
