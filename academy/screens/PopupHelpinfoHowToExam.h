#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The help popup about how an exam goes: its whole content is its template, closed by the close button, the dim or
// the back key.
class PopupHelpinfoHowToExam : public UIBase {
  ENGINE_TYPE(PopupHelpinfoHowToExam, UIBase)

 public:
  KR_UI_PATH(PopupHelpinfoHowToExam);
};

}  // namespace Kestrune
