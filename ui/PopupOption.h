#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}

namespace Kestrune {

// The settings popup, opened by type with nothing to set up. Its settings come with the settings issue; so
// far it shows its template and closes.
class PopupOption : public UIBase {
  ENGINE_TYPE(PopupOption, UIBase)
  ENGINE_FIELDS(PopupOption)

 public:
  KR_UI_PATH(PopupOption);

  engine::Ref<engine::Button> popupCloseBtn;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
