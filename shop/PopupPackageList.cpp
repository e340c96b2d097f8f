/*
 * Passes a list of packages and a purchase location to an embedded package tab, which draws the
 * offers.
 */
#include "shop/PopupPackageList.h"

#include <utility>

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "shop/PageShopTab.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupPackageList);
ENGINE_DEFINE_FIELDS(PopupPackageList) { fields.Add("pagePackage", &PopupPackageList::pagePackage); }

void PopupPackageList::Init(InAppPurchaseLocation openLocation, std::vector<int> packages) {
  location = openLocation;
  packageList = std::move(packages);
  // Set before Refresh, so the tab already knows the location when it builds its cells.
  if (PageShopTabPackage* tab = pagePackage.Get()) tab->fixLocation = static_cast<int>(location);
  Refresh();
}

void PopupPackageList::Refresh() {
  PageShopTabPackage* tab = pagePackage.Get();
  if (!tab) return;
  if (packageList)
    tab->Init(*packageList);
  else
    tab->Init();
}

bool PopupPackageList::IsAllPurchased(bool /*forceCheck*/) const {
  const PageShopTabPackage* tab = pagePackage.Get();
  // A missing tab counts as empty, so a caller that closes the popup on this answer can still do
  // so.
  return !tab || tab->IsListItemEmpty();
}

void PopupPackageList::OnDestroy() {
  packageList.reset();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
