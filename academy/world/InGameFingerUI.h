#pragma once

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The pointing finger over a seasonal facility; its owner places, shows and hides it.
class InGameFingerUI : public InGameFloatingUI {
  ENGINE_TYPE(InGameFingerUI, InGameFloatingUI)

 public:
  KR_FLOATING_UI_PATH(InGameFingerUI);
};

}  // namespace Kestrune
