#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The admission office's bottom panel, opened by a tap on the office. So far a plain panel that knows which
// room on the route it shows; the desks' upgrades come with the academy screens.
class PopupBottomAdmission : public UIBase {
  ENGINE_TYPE(PopupBottomAdmission, UIBase)

 public:
  KR_UI_PATH(PopupBottomAdmission);

  // The office's place on the students' route.
  int order = 0;

  void Init(int roomOrder) { order = roomOrder; }
};

}  // namespace Kestrune
