#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The end of a seasonal theme whose last reward is still to be taken. So far its frame: a title and a close button;
// the reward and its payment on hiding come with the seasonal event.
class PopupSeasonalEnd : public UIBase {
  ENGINE_TYPE(PopupSeasonalEnd, UIBase)

 public:
  KR_UI_PATH(PopupSeasonalEnd);
};

}  // namespace Kestrune
