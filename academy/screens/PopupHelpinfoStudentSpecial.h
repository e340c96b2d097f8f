#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The help popup about special students: its whole content is its template, closed by the close button, the dim or
// the back key.
class PopupHelpinfoStudentSpecial : public UIBase {
  ENGINE_TYPE(PopupHelpinfoStudentSpecial, UIBase)

 public:
  KR_UI_PATH(PopupHelpinfoStudentSpecial);
};

}  // namespace Kestrune
