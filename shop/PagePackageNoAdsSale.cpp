/*
 * Runs the no-ads page for the sale package. Init switches the package number and leaves the rest
 * to the base, which calls back into SetPrice here for a different discount form and a second
 * discount text. After the hide, a further icon flight depends on the HUD button of the plain
 * no-ads package.
 */
#include "shop/PagePackageNoAdsSale.h"

#include "core/tables/ShopTables.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "shop/PagePackageShared.h"
#include "ui/HUDTotal.h"

namespace Kestrune {

using namespace PackagePages;

namespace {
constexpr int kNoAds = 4;
constexpr int kNoAdsSale = 5;
}  // namespace

ENGINE_REGISTER_COMPONENT(PagePackageNoAdsSale);
ENGINE_DEFINE_FIELDS(PagePackageNoAdsSale) {
  fields.Add("noAdsDiscountText", &PagePackageNoAdsSale::noAdsDiscountText);
}

// The base constructor set packageIdx to 4, and the base Init looks up its rows by that field, so
// it must change first.
void PagePackageNoAdsSale::Init(int openLocation) {
  packageIdx = kNoAdsSale;
  PagePackageNoAds::Init(openLocation);
}

void PagePackageNoAdsSale::SetPrice() {
  WritePriceBlock("PagePackageNoAdsSale", packageIdx, shopTd, packTd, buyBtnText.Get(), originPriceText.Get(),
                  discountText.Get(), DiscountForm::Minus);
  if (engine::Button* button = buyBtn.Get()) button->SetInteractable(shopTd != nullptr);
  // The no-ads package's own discount shows beside the sale's, whether the sale has one or not.
  const Package_DataData* noAds = PackageRow(kNoAds);
  engine::Text* text = noAdsDiscountText.Get();
  // A show_discount of 30 gives "-30". At 0, or without the row, the text keeps what it had.
  if (noAds && noAds->show_discount() > 0 && text)
    text->SetText(engine::CompositeFormatter::Format("-{0}", noAds->show_discount()));
}

void PagePackageNoAdsSale::OnHideAfter() {
  PagePackageNoAds::OnHideAfter();
  HUDTotal* hud = OpenHud();
  engine::Transform* noAdsButton = hud ? hud->GetPackageBtnTrans(kNoAds) : nullptr;
  // The base step tested the button of package 5; this one tests package 4 and goes on only while
  // that button is visible.
  if (!hud || !noAdsButton || !noAdsButton->gameObject()->activeInHierarchy()) return;
  hud->SetBeforePackageOpen(kNoAdsSale);
  QueueIconFlight("HUD_Icon_Package_Noads_Extra", kNoAdsSale, [](HUDTotal& h) { h.CheckNoAdsBtn(); });
}

}  // namespace Kestrune
