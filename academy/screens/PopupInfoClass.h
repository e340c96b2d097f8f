#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// The class information popup, opened by the class panel with its class. Its list of steps comes with the class
// skills' screens; so far it knows its class, shows its template and closes.
class PopupInfoClass : public UIBase {
  ENGINE_TYPE(PopupInfoClass, UIBase)
  ENGINE_FIELDS(PopupInfoClass)

 public:
  KR_UI_PATH(PopupInfoClass);

  engine::Ref<engine::Button> popupCloseBtn;
  // The class shown; -1 before Init.
  int classIdx = -1;

  void Init(int idx) { classIdx = idx; }

 protected:
  void Awake() override;
};

}  // namespace Kestrune
