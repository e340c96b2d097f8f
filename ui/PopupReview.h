#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The request to review the game; whoever opens it passes its close action to the opening.
class PopupReview : public UIBase {
  ENGINE_TYPE(PopupReview, UIBase)

 public:
  static constexpr UIPathAttribute UIPath{"UI/Popup/PopupReview"};
};

}  // namespace Kestrune
