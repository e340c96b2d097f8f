#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The gold supply's offer. So far its frame and a close button; the advert and the payment come with the
// seasonal supply popups.
class PopupSeasonalAdsMoney : public UIBase {
  ENGINE_TYPE(PopupSeasonalAdsMoney, UIBase)

 public:
  KR_UI_PATH(PopupSeasonalAdsMoney);

};

}  // namespace Kestrune
