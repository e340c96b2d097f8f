#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "shop/InAppPurchaseLocation.h"

namespace Kestrune {

// The piggy-bank page, opened from the HUD's piggy-bank button. Its offer comes with the piggy bank; so far
// it keeps where it was opened from, shows its template and closes.
class PagePiggyBank : public UIBase {
  ENGINE_TYPE(PagePiggyBank, UIBase)

 public:
  KR_UI_PATH(PagePiggyBank);

  InAppPurchaseLocation openLocation = InAppPurchaseLocation::none;
};

}  // namespace Kestrune
