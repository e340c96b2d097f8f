#include "shop/PopupPackageList.h"

#include <utility>

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupPackageList);

void PopupPackageList::Init(InAppPurchaseLocation location, std::vector<int> packages) {
  openLocation = location;
  packageList = std::move(packages);
}

}  // namespace Kestrune
