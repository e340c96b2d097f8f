#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"

namespace Kestrune {

// The elixir supply's offer. So far its frame and a close button; the advert and the payment come with the
// seasonal supply popups.
class PopupSeasonalAdsElixir : public UIBase {
  ENGINE_TYPE(PopupSeasonalAdsElixir, UIBase)

 public:
  KR_UI_PATH(PopupSeasonalAdsElixir);

};

}  // namespace Kestrune
