#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The help popup about a class's success rate: its whole content is its template, closed by the close button, the dim or
// the back key.
class PopupHelpinfoClassSuccessRate : public UIBase {
  ENGINE_TYPE(PopupHelpinfoClassSuccessRate, UIBase)

 public:
  KR_UI_PATH(PopupHelpinfoClassSuccessRate);
};

}  // namespace Kestrune
