#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The main mode's heads-up display.
class HUDTotal : public UIBase {
  ENGINE_TYPE(HUDTotal, UIBase)

 public:
  static constexpr UIPathAttribute UIPath{"UI/Page/HUDTotal", true};
};

}  // namespace Kestrune
