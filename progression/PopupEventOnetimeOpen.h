#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// Announces a new one-time event; its OK button closes it.
class PopupEventOnetimeOpen : public UIBase {
  ENGINE_TYPE(PopupEventOnetimeOpen, UIBase)

 public:
  KR_UI_PATH(PopupEventOnetimeOpen);

  // Whether the event's icon flies to the HUD as the popup closes.
  bool iconFly = false;
  void Set(bool fly) { iconFly = fly; }
};

}  // namespace Kestrune
