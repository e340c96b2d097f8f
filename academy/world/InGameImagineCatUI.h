#pragma once

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The cat over the student the admission tutorial follows; its owner places, shows and hides it.
class InGameImagineCatUI : public InGameFloatingUI {
  ENGINE_TYPE(InGameImagineCatUI, InGameFloatingUI)

 public:
  KR_FLOATING_UI_PATH(InGameImagineCatUI);
};

}  // namespace Kestrune
