#pragma once

#include <optional>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "shop/InAppPurchaseLocation.h"

namespace Kestrune {

class PageShopTabPackage;

// The offers of one HUD package button, shown through an embedded package tab that keeps only their cells.
class PopupPackageList : public UIBase {
  ENGINE_TYPE(PopupPackageList, UIBase)
  ENGINE_FIELDS(PopupPackageList)

 public:
  KR_UI_PATH(PopupPackageList);

  engine::Ref<PageShopTabPackage> pagePackage;
  InAppPurchaseLocation location = InAppPurchaseLocation::popup;
  // The packages shown; none shows the whole tab.
  std::optional<std::vector<int>> packageList;

  void Init(InAppPurchaseLocation openLocation, std::vector<int> packages);
  void Refresh();
  // The tab shows no cell any more. `forceCheck` changes nothing; callers pass it as they like.
  bool IsAllPurchased(bool forceCheck) const;

 protected:
  void OnDestroy() override;
};

}  // namespace Kestrune
