#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"

namespace engine {
class Button;
}

namespace Kestrune {

// The request to review the game; whoever opens it passes its close action to the opening. However it is
// closed, it is not offered again.
class PopupReview : public UIBase {
  ENGINE_TYPE(PopupReview, UIBase)
  ENGINE_FIELDS(PopupReview)

 public:
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupReview"};

  engine::Ref<engine::Button> ReviewBtn;

  // The service hub's review, then the popup hides.
  void OnClickReview();
  void ShowPopup() {}
  void OnHideBefore() override;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
