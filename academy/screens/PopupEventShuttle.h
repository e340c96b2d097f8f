#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// The shuttle event's offer. Its students and reward come with the event screens; so far it shows its
// template and closes.
class PopupEventShuttle : public UIBase {
  ENGINE_TYPE(PopupEventShuttle, UIBase)
  ENGINE_FIELDS(PopupEventShuttle)

 public:
  KR_UI_PATH(PopupEventShuttle);

  engine::Ref<engine::Button> popupCloseBtn;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
