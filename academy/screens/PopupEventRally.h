#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// The rally's offer, opened from the HUD's event button. Its entry fee and targets come with the event
// screens; so far it shows its template and closes.
class PopupEventRally : public UIBase {
  ENGINE_TYPE(PopupEventRally, UIBase)
  ENGINE_FIELDS(PopupEventRally)

 public:
  KR_UI_PATH(PopupEventRally);

  engine::Ref<engine::Button> popupCloseBtn;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
