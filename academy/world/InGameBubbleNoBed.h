#pragma once

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The bubble over a supervisor room whose houses have no free bed; its owner places, shows and hides it.
class InGameBubbleNoBed : public InGameFloatingUI {
  ENGINE_TYPE(InGameBubbleNoBed, InGameFloatingUI)

 public:
  KR_FLOATING_UI_PATH(InGameBubbleNoBed);
};

}  // namespace Kestrune
