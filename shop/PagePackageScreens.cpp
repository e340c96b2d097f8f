// The offer screens of the single and starter packages.
#include "shop/PagePackageScreens.h"

#include <string>
#include <utility>

#include "core/ui/UISystem.h"
#include "game/GameRoot.h"
#include "shop/PagePackageNoAds.h"
#include "shop/PagePackageNoAdsSale.h"
#include "shop/PagePackageOffline.h"
#include "shop/PagePackageShared.h"
#include "shop/PagePackageStarter.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

namespace {

template <class Page>
ShopSystem::PackageScreenOpener OpenerOf() {
  return [](int location, std::function<void()> actionOnClose, int) {
    GameRoot* root = GameRoot::GetInstance();
    if (!root) {
      if (actionOnClose) actionOnClose();
      return;
    }
    root->UISystem().OpenUI<Page>([location](Page* page) { page->Init(location); }, std::move(actionOnClose));
  };
}

}  // namespace

void RegisterPackagePageScreens(ShopSystem& shop) {
  shop.RegisterPackageScreen(1, OpenerOf<PagePackageStarter>());
  shop.RegisterPackageScreen(2, OpenerOf<PagePackageStarter>());
  shop.RegisterPackageScreen(3, OpenerOf<PagePackageOffline>());
  shop.RegisterPackageScreen(4, OpenerOf<PagePackageNoAds>());
  shop.RegisterPackageScreen(5, OpenerOf<PagePackageNoAdsSale>());
}

}  // namespace Kestrune
