/*
 * Shows the layout of a package on one generic page. InitPackageId looks up the package and store
 * rows, drops the old layout and starts an asynchronous load; when that ends, the layout's
 * PackageComponent gets the rows and callbacks that lead back to the page. A serial number ties
 * each load to the request that started it, and layout_ holds the object the page must release.
 */
#include "shop/PagePackageBase.h"

#include "core/tables/ShopTables.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "shop/PackageComponent.h"
#include "shop/PagePackageShared.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

using namespace PackagePages;

ENGINE_REGISTER_COMPONENT(PagePackageBase);
ENGINE_DEFINE_FIELDS(PagePackageBase) { fields.Add("packageRoot", &PagePackageBase::packageRoot); }

void PagePackageBase::InitPackageId(int pid, int openLocation) {
  location = openLocation;
  packageIdx_ = pid;
  packData = PackageRow(pid);
  shopData = ProductRowOf(pid);
  // Both rows are needed: one names the layout, the other the product. With both missing, the
  // warning names Package_Data.
  if (!packData || !shopData) {
    engine::Log::Warning("PagePackageBase: package {} has no {} row; the page closes", pid,
                         packData ? "Shop_Data" : "Package_Data");
    Hide();
    return;
  }
  ReleaseLayout();
  packageIdx = -1;
  // Two requests in a row get serials 1 and 2; when the first layout arrives, its 1 no longer
  // matches loadSerial_, so it is released instead of shown.
  const int serial = ++loadSerial_;
  const std::string key = packData->prefab();
  engine::Ref<PagePackageBase> self(this);
  engine::AssetStore::InstantiateAsync(key, packageRoot.Get())
      .Completed([self, serial, key](const engine::InstantiateOperation& op) {
        engine::GameObject* go = op.Succeeded() ? op.Result() : nullptr;
        PagePackageBase* page = self.Get();
        if (!go) {
          engine::Log::Warning("PagePackageBase: the layout \"{}\" did not load", key);
          return;
        }
        // Asked again for another package meanwhile: this layout is not wanted any more.
        if (!page || page->loadSerial_ != serial) {
          engine::AssetStore::ReleaseOrDestroy(go);
          return;
        }
        // Stored before the component check, so a layout without a PackageComponent is still
        // released with the page.
        page->layout_ = go;
        page->instance = go->GetComponent<PackageComponent>();
        PackageComponent* component = page->instance.Get();
        if (!component) {
          engine::Log::Warning("PagePackageBase: the layout \"{}\" has no PackageComponent", key);
          return;
        }
        component->Set(page->packData, page->shopData);
        // The callbacks hold a Ref, not `this`, because the layout may call them after the page is
        // gone.
        component->onBuy = [self](int pid) {
          if (PagePackageBase* p = self.Get()) p->OnClickBuy(pid);
        };
        component->onClose = [self] {
          if (PagePackageBase* p = self.Get()) p->OnClickClose();
        };
      });
  packageIdx = packData->index();
}

void PagePackageBase::OnClickBuy(int pid) {
  GameRoot* root = Root();
  if (!root || !packData || !shopData) return;
  engine::Ref<PagePackageBase> self(this);
  // The product and its index come from shopData; pid goes only into the payload.
  root->ShopSystem().InappPurchase(
      shopData->product_id(), shopData->index(), location,
      [self] {
        if (PagePackageBase* page = self.Get()) page->Hide();
      },
      {}, PackagePayload(pid));
}

void PagePackageBase::OnPurchasePackageItem(int pid) {
  if (GameRoot* root = Root()) root->ShopSystem().ApplyPackage(pid, true, true);
}

void PagePackageBase::OnClickClose() { Hide(); }

void PagePackageBase::ReleaseLayout() {
  if (engine::GameObject* go = layout_.Get()) engine::AssetStore::ReleaseOrDestroy(go);
  layout_ = nullptr;
  instance = nullptr;
}

// A load still running here finds `self` empty when it ends and releases its own object.
void PagePackageBase::OnDestroy() {
  ReleaseLayout();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
