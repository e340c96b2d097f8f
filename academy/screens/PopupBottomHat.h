#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The sorting hat's bottom panel, opened by a tap on the hat. So far a plain panel that knows which room on the
// route it shows; the slots' upgrades come with the academy screens.
class PopupBottomHat : public UIBase {
  ENGINE_TYPE(PopupBottomHat, UIBase)

 public:
  KR_UI_PATH(PopupBottomHat);

  // The hat's place on the students' route.
  int order = 0;

  void Init(int roomOrder) { order = roomOrder; }
};

}  // namespace Kestrune
