#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The help popup about the promotion exam: its whole content is its template, closed by the close button, the dim or
// the back key.
class PopupHelpinfoExam : public UIBase {
  ENGINE_TYPE(PopupHelpinfoExam, UIBase)

 public:
  KR_UI_PATH(PopupHelpinfoExam);
};

}  // namespace Kestrune
