/*
 * Adds a countdown and the plain no-ads package's discount to a package cell. Refresh lets the
 * base decide visibility, then follows the remaining seconds of a timed package and its removal
 * from the active list. SetPriceType writes both discount labels after the base has set the
 * prices. The subscriptions live in disposables, which Refresh, UnBinding and OnDestroy clear.
 */
#include "shop/ItemShopNoAdsSalePackage.h"

#include <memory>

#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "shop/PageShop.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemShopNoAdsSalePackage);
ENGINE_DEFINE_FIELDS(ItemShopNoAdsSalePackage) {
  fields.Add("noAdsDiscountRoot", &ItemShopNoAdsSalePackage::noAdsDiscountRoot)
      .Add("noAdsDiscountText", &ItemShopNoAdsSalePackage::noAdsDiscountText)
      .Add("timeText", &ItemShopNoAdsSalePackage::timeText);
}

void ItemShopNoAdsSalePackage::Refresh() {
  // Must come before the early return below, so that a cell whose offer has ended keeps no old
  // countdown.
  disposables.Clear();
  ItemShopPackage::Refresh();
  GameRoot* root = GameRoot::GetInstance();
  ShopData* shop = root ? root->UserData().ShopData.get() : nullptr;
  const int package = packageIdx();
  std::shared_ptr<PackageData> record;
  // packageIdx gives -1 when the cell has no rows. TryGetPackage fills record, which both
  // subscriptions need.
  if (!shop || package < 0 || !root->ShopSystem().IsTimePackage(package) || !shop->TryGetPackage(package, record))
    return;
  engine::Ref<ItemShopNoAdsSalePackage> self(this);
  record->RemainTimeProperty
      .Subscribe([self](const int& seconds) {
        ItemShopNoAdsSalePackage* cell = self.Get();
        if (engine::Text* t = cell ? cell->timeText.Get() : nullptr)
          t->SetText(ProjectUtility::GetTimeStringFormattingShort(seconds, true, true));
      })
      .AddTo(disposables);
  shop->ActivePackages.ObserveRemove()
      .Subscribe([self, record](const engine::ListRemoveEvent<std::shared_ptr<PackageData>>& e) {
        ItemShopNoAdsSalePackage* cell = self.Get();
        // Matches by pointer, so the removal of another package is ignored.
        if (!cell || e.value != record) return;
        // Refresh clears disposables, which holds the subscription now running, so the lines after
        // it use only local variables and none of the captures.
        cell->Refresh();
        GameRoot* game = GameRoot::GetInstance();
        PageShop* page = game ? game->UISystem().GetUI<PageShop>() : nullptr;
        if (page && page->gameObject()->activeInHierarchy()) page->RefreshCurPage();
      })
      .AddTo(disposables);
}

void ItemShopNoAdsSalePackage::SetPriceType() {
  // The base writes its own discount text, so it has to run first; a discount of 30 then ends up
  // as -30.
  ItemShopPackage::SetPriceType();
  if (!shopTd || !td) return;
  // The sale shows its cut as a plain "-N", not the discount text of other packages.
  if (shopTd->price_type() == ShopSystem::PriceTypeIAP && td->show_discount() >= 1)
    if (engine::Text* t = discountText.Get()) t->SetText(engine::CompositeFormatter::Format("-{0}", td->show_discount()));
  GameRoot* root = GameRoot::GetInstance();
  const auto* packages = root ? root->Tables().GetTable<Package_Data>() : nullptr;
  const Package_DataData* noAds = packages ? packages->GetData(NoAdsPackage) : nullptr;
  // Without the plain package's row its discount mark and text are left as they are.
  if (!noAds) return;
  KrUtility::SetActiveCheck(noAdsDiscountRoot.Get(), noAds->show_discount() > 0);
  if (engine::Text* t = noAdsDiscountText.Get())
    t->SetText(engine::CompositeFormatter::Format("-{0}", noAds->show_discount()));
}

void ItemShopNoAdsSalePackage::UnBinding() {
  ItemShopPackage::UnBinding();
  disposables.Clear();
}

void ItemShopNoAdsSalePackage::OnDestroy() {
  disposables.Clear();
  ItemShopPackage::OnDestroy();
}

}  // namespace Kestrune
