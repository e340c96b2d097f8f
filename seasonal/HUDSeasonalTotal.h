#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The seasonal mode's heads-up display.
class HUDSeasonalTotal : public UIBase {
  ENGINE_TYPE(HUDSeasonalTotal, UIBase)

 public:
  KR_UI_PATH(HUDSeasonalTotal);
};

}  // namespace Kestrune
