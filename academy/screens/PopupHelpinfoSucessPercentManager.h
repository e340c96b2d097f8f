#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The help popup about what managers add to success rates: its whole content is its template, closed by the close button, the dim or
// the back key.
class PopupHelpinfoSucessPercentManager : public UIBase {
  ENGINE_TYPE(PopupHelpinfoSucessPercentManager, UIBase)

 public:
  KR_UI_PATH(PopupHelpinfoSucessPercentManager);
};

}  // namespace Kestrune
