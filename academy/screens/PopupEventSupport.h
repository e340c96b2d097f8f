#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// The support event's gifts. Their rewards and the doubled answer come with the event screens; so far it
// shows its template and closes.
class PopupEventSupport : public UIBase {
  ENGINE_TYPE(PopupEventSupport, UIBase)
  ENGINE_FIELDS(PopupEventSupport)

 public:
  KR_UI_PATH(PopupEventSupport);

  engine::Ref<engine::Button> popupCloseBtn;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
