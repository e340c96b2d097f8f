#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
}  // namespace engine

namespace Kestrune {

// The magic tree's popup with its reward boxes, opened with nothing to set up. So far it shows its template
// and closes; the boxes come with the magic tree screens.
class PopupMagicTree : public UIBase {
  ENGINE_TYPE(PopupMagicTree, UIBase)
  ENGINE_FIELDS(PopupMagicTree)

 public:
  KR_UI_PATH(PopupMagicTree);

  engine::Ref<engine::Button> popupCloseBtn;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
