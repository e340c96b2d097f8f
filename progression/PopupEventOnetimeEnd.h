#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// Says that a one-time event's time is up; its OK button closes it.
class PopupEventOnetimeEnd : public UIBase {
  ENGINE_TYPE(PopupEventOnetimeEnd, UIBase)

 public:
  KR_UI_PATH(PopupEventOnetimeEnd);

  // The Onetime_Event row of the event that ended; -1 when it has none.
  int eventIndex = -1;
  void Set(int index) { eventIndex = index; }
};

}  // namespace Kestrune
