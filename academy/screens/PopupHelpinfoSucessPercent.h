#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The help popup about success rates: its whole content is its template, closed by the close button, the dim or
// the back key.
class PopupHelpinfoSucessPercent : public UIBase {
  ENGINE_TYPE(PopupHelpinfoSucessPercent, UIBase)

 public:
  KR_UI_PATH(PopupHelpinfoSucessPercent);
};

}  // namespace Kestrune
