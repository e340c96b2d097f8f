#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// The recruit popup opened from the recruit point. Its campaigns come with the recruit screens; so far it shows
// its template and closes.
class PopupRecruit : public UIBase {
  ENGINE_TYPE(PopupRecruit, UIBase)
  ENGINE_FIELDS(PopupRecruit)

 public:
  KR_UI_PATH(PopupRecruit);

  engine::Ref<engine::Button> popupCloseBtn;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
