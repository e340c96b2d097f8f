#include "shop/PopupPackageManager.h"

#include "engine/core/TypeRegistry.h"
#include "player/PackageData.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupPackageManager);

void PopupPackageManager::Init(std::shared_ptr<ManagerPackageData> data, InAppPurchaseLocation location) {
  packageData = std::move(data);
  openLocation = location;
}

}  // namespace Kestrune
