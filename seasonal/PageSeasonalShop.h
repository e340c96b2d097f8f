#pragma once

#include "core/ui/UIPathAttribute.h"
#include "ui/FullScreenUI.h"

namespace Kestrune {

// The seasonal event's shop page. So far only the focus its openers ask for; the goods come with the seasonal
// shop.
class PageSeasonalShop : public FullScreenUI {
  ENGINE_TYPE(PageSeasonalShop, FullScreenUI)

 public:
  KR_UI_PATH(PageSeasonalShop);

  enum class ShopContentsType { Package = 0, Currency = 1 };

  // The tab and item last asked for.
  ShopContentsType focusType = ShopContentsType::Package;
  int focusItem = 0;

  // Shows that tab and scrolls it to the item.
  void SetFocus(ShopContentsType type, int item);
};

}  // namespace Kestrune
