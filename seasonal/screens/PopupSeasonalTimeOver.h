#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// Shown when a seasonal theme's time runs out. So far its frame: a title and an OK button that closes it; the
// theme's art and the way back to the academy come with the seasonal popups.
class PopupSeasonalTimeOver : public UIBase {
  ENGINE_TYPE(PopupSeasonalTimeOver, UIBase)

 public:
  KR_UI_PATH(PopupSeasonalTimeOver);

  // The theme whose time ran out.
  void Init(int themeIdx) { this->themeIdx = themeIdx; }
  int themeIdx = -1;
};

}  // namespace Kestrune
