/*
 * Shows the attendance package on sale until it is bought, then as a way to its screen while steps
 * remain to be claimed. Refresh decides whether the cell is up, picks the button for the state and
 * then calls SetPriceType, which fills in the price and the discount marks. Both methods ask
 * Bought afresh, so the cell keeps no purchase state. Refresh looks up the rows first, because
 * SetPriceType returns at once without them.
 */
#include "shop/ItemShopPackageAttendance.h"

#include <string>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ShopTables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/PackageData.h"
#include "player/ShopData.h"
#include "player/UserDataSystem.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemShopPackageAttendance);
ENGINE_DEFINE_FIELDS(ItemShopPackageAttendance) {
  fields.Add("moveBtn", &ItemShopPackageAttendance::moveBtn)
      .Add("doubleSaleRoot", &ItemShopPackageAttendance::doubleSaleRoot)
      .Add("saleText1", &ItemShopPackageAttendance::saleText1)
      .Add("saleText2", &ItemShopPackageAttendance::saleText2);
}

namespace {

void SetLabel(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* label = text.Get()) label->SetText(std::move(value));
}

}  // namespace

void ItemShopPackageAttendance::Create() {
  ItemShopPackage::Create();
  if (engine::Button* button = moveBtn.Get()) {
    // The listener asks its Ref at each click and does nothing if the cell is gone.
    engine::Ref<ItemShopPackageAttendance> self(this);
    button->onClick().AddListener([self] {
      if (ItemShopPackageAttendance* cell = self.Get()) cell->OnClickIAP();
    });
  }
}

bool ItemShopPackageAttendance::Bought() const {
  GameRoot* root = GameRoot::GetInstance();
  return root && root->ShopSystem().IsBuyPackage(ShopSystem::AttendanceFive);
}

void ItemShopPackageAttendance::Refresh() {
  if (!IsContentOpen() || !LookUpRows()) {
    gameObject()->SetActive(false);
    return;
  }
  GameRoot* root = GameRoot::GetInstance();
  const ShopData* shop = root ? root->UserData().ShopData.get() : nullptr;
  // Missing shop or attendance data counts as no days left. The comparison is strict: with a
  // maximum of 5, step 4 keeps the cell up and step 5 hides it.
  const bool daysLeft = shop && shop->attPackData && shop->attPackData->rewardedStep < ShopSystem::AttPackageMaxDay;
  gameObject()->SetActive(daysLeft);
  const bool bought = Bought();
  KrUtility::SetActiveCheck(iapBtn.Get(), !bought);
  KrUtility::SetActiveCheck(moveBtn.Get(), bought);
  // Must follow the button lines above: its test for the buy button is stricter, as price type and
  // buyability count too.
  SetPriceType();
}

void ItemShopPackageAttendance::SetPriceType() {
  if (!shopTd || !td) return;
  const int type = shopTd->price_type();
  const bool buyable = IsPackageBuyable();
  const bool bought = Bought();
  KrUtility::SetActiveCheck(gemBtn.Get(), type == ShopSystem::PriceTypeGem);
  // Once bought, the move button stands where the price was.
  KrUtility::SetActiveCheck(iapBtn.Get(), type == ShopSystem::PriceTypeIAP && buyable && !bought);
  if (freeBtnText) KrUtility::SetActiveCheck(freeBtn.Get(), type == ShopSystem::PriceTypeFree && buyable);
  const int discount = td->show_discount();
  if (type == ShopSystem::PriceTypeGem) {
    SetLabel(gemBtnText, std::to_string(shopTd->price()));
    KrUtility::SetActiveCheck(originPriceRoot.Get(), false);
  } else if (type == ShopSystem::PriceTypeIAP) {
    SetLabel(iapBtnText, engine::CompositeFormatter::Format("{0}won", shopTd->price()));
    KrUtility::SetActiveCheck(originPriceRoot.Get(), discount > 0);
    if (discount >= 1) {
      const int64_t origin = ShopSystem::GetOriginPrice(shopTd->price(), discount);
      // A negative origin price is not written, so the label keeps its earlier text.
      if (origin >= 0) SetLabel(originPriceText, std::to_string(origin));
      SetLabel(discountText, LocalizeExtension::GetFormat(Config::Localize(), "str_discount", discount));
    }
    SetLabel(saleText1, std::to_string(discount));
    SetLabel(saleText2, std::to_string(td->double_discount()));
  }
  // The doubled sale takes the discount mark's place for its segment; no segment gets it yet.
  GameRoot* root = GameRoot::GetInstance();
  const bool doubled = root && root->ShopSystem().IsSaleSegmentAttendance();
  // A discount of 30 shows the discount mark, but a doubled sale replaces it whatever the
  // discount.
  KrUtility::SetActiveCheck(discountRoot.Get(), !doubled && discount > 0);
  KrUtility::SetActiveCheck(doubleSaleRoot.Get(), doubled);
}

}  // namespace Kestrune
