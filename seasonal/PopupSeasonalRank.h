#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The seasonal event's rank popup. For now only its class: the tutorial waits for it by type.
class PopupSeasonalRank : public UIBase {
  ENGINE_TYPE(PopupSeasonalRank, UIBase)

 public:
  KR_UI_PATH(PopupSeasonalRank);
};

}  // namespace Kestrune
