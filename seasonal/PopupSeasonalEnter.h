#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The way into the seasonal event before its stage exists. So far its frame: a title and a close button; the
// entry itself comes with the seasonal event. The seasonal tutorial waits for it by type.
class PopupSeasonalEnter : public UIBase {
  ENGINE_TYPE(PopupSeasonalEnter, UIBase)

 public:
  KR_UI_PATH(PopupSeasonalEnter);
};

}  // namespace Kestrune
