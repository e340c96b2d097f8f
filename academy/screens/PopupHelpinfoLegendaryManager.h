#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The help popup about legendary managers: its whole content is its template, closed by the close button, the dim or
// the back key.
class PopupHelpinfoLegendaryManager : public UIBase {
  ENGINE_TYPE(PopupHelpinfoLegendaryManager, UIBase)

 public:
  KR_UI_PATH(PopupHelpinfoLegendaryManager);
};

}  // namespace Kestrune
