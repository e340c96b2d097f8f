#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The help popup about magic stones: its whole content is its template, closed by the close button, the dim or
// the back key.
class PopupHelpinfoMagicStone : public UIBase {
  ENGINE_TYPE(PopupHelpinfoMagicStone, UIBase)

 public:
  KR_UI_PATH(PopupHelpinfoMagicStone);
};

}  // namespace Kestrune
