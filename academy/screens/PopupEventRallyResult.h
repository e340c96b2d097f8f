#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// The rally's result once its time has run. Its fame draw and reward come with the event screens; so far it
// shows its template and closes.
class PopupEventRallyResult : public UIBase {
  ENGINE_TYPE(PopupEventRallyResult, UIBase)
  ENGINE_FIELDS(PopupEventRallyResult)

 public:
  KR_UI_PATH(PopupEventRallyResult);

  engine::Ref<engine::Button> popupCloseBtn;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
