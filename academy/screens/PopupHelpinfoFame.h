#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The help popup about fame: its whole content is its template, closed by the close button, the dim or
// the back key.
class PopupHelpinfoFame : public UIBase {
  ENGINE_TYPE(PopupHelpinfoFame, UIBase)

 public:
  KR_UI_PATH(PopupHelpinfoFame);
};

}  // namespace Kestrune
