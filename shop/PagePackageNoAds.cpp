/*
 * Offers a package that removes adverts. Init reads the rows for packageIdx, then fills the texts
 * and the price; the buy button starts a store purchase whose callback opens the purchase-done
 * popup, refreshes the shop and the HUD, and hides the page. After the hide, the HUD button of the
 * package is revealed by an icon flight if it is hidden. packageIdx and the virtual Init, SetPrice
 * and OnHideAfter let a derived page run the same flow for another package.
 */
#include "shop/PagePackageNoAds.h"

#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "shop/PagePackageShared.h"
#include "shop/PopupPurchaseDone.h"
#include "shop/ShopSystem.h"
#include "ui/HUDTotal.h"

namespace Kestrune {

using namespace PackagePages;

ENGINE_REGISTER_COMPONENT(PagePackageNoAds);
ENGINE_DEFINE_FIELDS(PagePackageNoAds) {
  fields.Add("buyBtn", &PagePackageNoAds::buyBtn)
      .Add("buyBtnText", &PagePackageNoAds::buyBtnText)
      .Add("descText", &PagePackageNoAds::descText)
      .Add("originPriceText", &PagePackageNoAds::originPriceText)
      .Add("discountText", &PagePackageNoAds::discountText)
      .Add("adsRewardIconText", &PagePackageNoAds::adsRewardIconText)
      .Add("adsRewardText", &PagePackageNoAds::adsRewardText);
}

PagePackageNoAds::PagePackageNoAds() { packageIdx = 4; }

void PagePackageNoAds::Awake() {
  FullScreenUI::Awake();
  // The listener checks the Ref on each click, so a click that outlives the page does nothing.
  engine::Ref<PagePackageNoAds> self(this);
  if (engine::Button* button = buyBtn.Get())
    button->onClick().AddListener([self] {
      if (PagePackageNoAds* page = self.Get()) page->OnClickBuy();
    });
}

// The rows must be read before SetPrice, which uses them. SetPrice is virtual, so a derived page
// writes its own price block here.
void PagePackageNoAds::Init(int openLocation) {
  location = openLocation;
  packTd = PackageRow(packageIdx);
  shopTd = ProductRowOf(packageIdx);
  SetText(descText.Get(), packTd ? Localized(packTd->desc()) : std::string());
  SetPrice();
  const Tables* tables = Tables::Instance();
  const Sudden_Event* events = tables ? tables->GetTable<Sudden_Event>() : nullptr;
  // Whole-number division: an ad_reward of 550 shows as 5. Without the table, a row or a valid
  // first entry, both texts show 0.
  const int n = events && !events->DataList().empty() && events->DataList().front()
                    ? events->DataList().front()->ad_reward() / 100
                    : 0;
  SetText(adsRewardIconText.Get(), std::to_string(n));
  SetText(adsRewardText.Get(), LocalizeExtension::GetFormat(Config::Localize(), "str_no_ads_content_08", n));
}

void PagePackageNoAds::SetPrice() {
  WritePriceBlock("PagePackageNoAds", packageIdx, shopTd, packTd, buyBtnText.Get(), originPriceText.Get(),
                  discountText.Get(), DiscountForm::Localized);
  // Without a store row there is nothing to buy, so the button is disabled; OnClickBuy checks the
  // row again.
  if (engine::Button* button = buyBtn.Get()) button->SetInteractable(shopTd != nullptr);
}

void PagePackageNoAds::OnClickBuy() {
  GameRoot* root = Root();
  if (!root || !shopTd) return;
  engine::Ref<PagePackageNoAds> self(this);
  root->ShopSystem().InappPurchase(
      shopTd->product_id(), shopTd->index(), location,
      [self] {
        if (PagePackageNoAds* page = self.Get()) page->OnPurchased();
      },
      {}, PackagePayload(packageIdx));
}

// Runs from the purchase callback. Hide comes last, and OnHideAfter then looks at the HUD button,
// so the HUD is brought up to date before it.
void PagePackageNoAds::OnPurchased() {
  // The store's grant has applied the package already: the page only shows it.
  GameRoot* root = Root();
  if (!root) return;
  root->UISystem().OpenUI<PopupPurchaseDone>([](PopupPurchaseDone* done) {
    done->CloseAllObj();
    done->SetNoAds();
  });
  RefreshShopPage();
  if (HUDTotal* hud = OpenHud()) hud->CheckNoAdsBtn();
  ProjectUtility::SendMarketingLogByNoAds();
  Hide();
}

void PagePackageNoAds::RevealNoAdsButton(int package) {
  HUDTotal* hud = OpenHud();
  engine::Transform* button = hud ? hud->GetPackageBtnTrans(package) : nullptr;
  // A button already on screen needs no reveal, and without a HUD or a button there is nowhere for
  // the icon to fly.
  if (!hud || !button || button->gameObject()->activeInHierarchy()) return;
  hud->SetBeforePackageOpen(package);
  QueueIconFlight("HUD_Icon_Package_Noads", package, [](HUDTotal& h) { h.CheckNoAdsBtn(); });
}

// Passes packageIdx rather than 4, so a derived page reveals the button of its own package.
void PagePackageNoAds::OnHideAfter() {
  FullScreenUI::OnHideAfter();
  RevealNoAdsButton(packageIdx);
}

}  // namespace Kestrune
