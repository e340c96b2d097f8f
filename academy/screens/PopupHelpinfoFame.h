#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// The help screen about fame, opened by type with nothing to set up. Its pages come with the academy
// screens; so far it shows its template and closes.
class PopupHelpinfoFame : public UIBase {
  ENGINE_TYPE(PopupHelpinfoFame, UIBase)
  ENGINE_FIELDS(PopupHelpinfoFame)

 public:
  KR_UI_PATH(PopupHelpinfoFame);

  engine::Ref<engine::Button> popupCloseBtn;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
