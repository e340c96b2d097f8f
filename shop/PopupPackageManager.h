#pragma once

#include <memory>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "shop/InAppPurchaseLocation.h"

namespace Kestrune {

class ManagerPackageData;

// The offer of a manager's level-up package. So far it keeps the offer and where it was opened from, shows
// its template and closes; the offer's content and purchase come with the shop.
class PopupPackageManager : public UIBase {
  ENGINE_TYPE(PopupPackageManager, UIBase)

 public:
  KR_UI_PATH(PopupPackageManager);

  void Init(std::shared_ptr<ManagerPackageData> data, InAppPurchaseLocation location);

  std::shared_ptr<ManagerPackageData> packageData;
  InAppPurchaseLocation openLocation = InAppPurchaseLocation::none;
};

}  // namespace Kestrune
