#pragma once

#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "shop/InAppPurchaseLocation.h"

namespace Kestrune {

// The list of the offers a HUD package button holds. So far it keeps the offers and where it was opened from,
// shows its template and closes; the offer cells come with the shop.
class PopupPackageList : public UIBase {
  ENGINE_TYPE(PopupPackageList, UIBase)

 public:
  KR_UI_PATH(PopupPackageList);

  void Init(InAppPurchaseLocation location, std::vector<int> packages);

  InAppPurchaseLocation openLocation = InAppPurchaseLocation::none;
  std::vector<int> packageList;
};

}  // namespace Kestrune
