#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// Says the running minigame has been played to its end. So far its frame: a title and a close button.
class PopupMinigameAllClear : public UIBase {
  ENGINE_TYPE(PopupMinigameAllClear, UIBase)

 public:
  KR_UI_PATH(PopupMinigameAllClear);
};

}  // namespace Kestrune
