#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The main mode's heads-up display.
class HUDTotal : public UIBase {
  ENGINE_TYPE(HUDTotal, UIBase)

 public:
  KR_UI_PATH(HUDTotal);
};

}  // namespace Kestrune
