#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The seasonal event's entry popup. For now only its class: the tutorial waits for it by type.
class PopupSeasonalEnter : public UIBase {
  ENGINE_TYPE(PopupSeasonalEnter, UIBase)

 public:
  KR_UI_PATH(PopupSeasonalEnter);
};

}  // namespace Kestrune
