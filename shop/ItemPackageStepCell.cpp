/*
 * Carries a claim from the button press to the reward effect for cells that differ in their table
 * and progress record. ShowRewards stores the row in row_, and the price, the claim and the
 * purchase all read that copy, so it has to run before them. Free and advert presses are granted
 * here through Claim, while a real-money press goes to ShopSystem and the cell plays its effect
 * when the callback arrives. Subclasses provide the check, the advance and the follow-up.
 */
#include "shop/ItemPackageStepCell.h"

#include "core/tables/ShopTables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSystem.h"
#include "shop/AdsButton.h"
#include "shop/PagePackageShared.h"
#include "shop/ShopSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_DEFINE_FIELDS(ItemPackageStepCell) {
  fields.Add("itemList", &ItemPackageStepCell::itemList)
      .Add("freeBtnRoot", &ItemPackageStepCell::freeBtnRoot)
      .Add("freeBtn", &ItemPackageStepCell::freeBtn)
      .Add("iapBtnRoot", &ItemPackageStepCell::iapBtnRoot)
      .Add("iapBtn", &ItemPackageStepCell::iapBtn)
      .Add("iapBtnText", &ItemPackageStepCell::iapBtnText)
      .Add("adsBtnRoot", &ItemPackageStepCell::adsBtnRoot)
      .Add("adsBtn", &ItemPackageStepCell::adsBtn)
      .Add("lockRoot", &ItemPackageStepCell::lockRoot);
}

// Each handler holds a Ref and tests it when called, so one that outlives the cell does nothing.
// AdPlacement is pure virtual, so this wiring could not be done in the constructor.
void ItemPackageStepCell::Awake() {
  engine::Ref<ItemPackageStepCell> self(this);
  if (engine::Button* b = freeBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemPackageStepCell* cell = self.Get()) cell->OnClickFree();
    });
  if (engine::Button* b = iapBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemPackageStepCell* cell = self.Get()) cell->OnClickIap();
    });
  if (AdsButton* ads = adsBtn.Get())
    ads->Init(
        [self] {
          if (ItemPackageStepCell* cell = self.Get()) cell->OnClickAds();
        },
        AdPlacement());
}

void ItemPackageStepCell::ShowRewards(const StepRowView& row) {
  row_ = row;
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemCardTotal* card = itemList[i].Get();
    if (!card) continue;
    KrUtility::SetActiveCheck(card, i < row.rewards.size());
    if (i < row.rewards.size()) card->Set(row.rewards[i]);
  }
}

const Shop_DataData* ItemPackageStepCell::WritePrice() {
  const Shop_DataData* shopTd = PackagePages::ProductRowById(row_.productId);
  // Without a product row the text stays as it was and the button buys nothing.
  if (shopTd) PackagePages::SetText(iapBtnText.Get(), PackagePages::PriceText(*shopTd));
  return shopTd;
}

void ItemPackageStepCell::PlayRewards(bool grant) {
  // The effect starts at the free button for advert and real-money rewards too, and at the cell
  // itself when there is no free button.
  const engine::Vector3 from = freeBtn ? freeBtn->transform()->position() : transform()->position();
  ProjectUtility::PlayRewardEffect(from, row_.rewards, RewardEndAction(), 0, grant, false, transform());
}

void ItemPackageStepCell::Claim(engine::GameObject* usedRoot) {
  // Step 0 means no row has been set, so it is refused before the subclass is asked.
  if (row_.step <= 0 || !IsClaimable()) {
    engine::Log::Warning("{}: step {} of package {} is not the one to claim; nothing is granted", TypeName(),
                         row_.step, Package());
    return;
  }
  if (LogsGems(row_.stepType))
    for (const Config::RewardInfo& reward : row_.rewards) ProjectUtility::SendGetGemLogCheck(reward, GemPlace());
  PlayRewards(true);
  // Advanced in the frame of the grant, so no stop in between leaves a paid step claimable.
  Advance();
  // Saved after both the grant and the advance, so that one save holds the two together.
  if (GameRoot* root = PackagePages::Root()) root->UserData().Save(false);
  const int step = row_.step;
  if (onRewardStart) onRewardStart(step);
  AfterClaim(usedRoot);
}

void ItemPackageStepCell::OnClickFree() {
  // The free button of an advert step shows only under its lock: it claims nothing.
  if (row_.stepType != PriceTypeFree) return;
  Claim(freeBtnRoot.Get());
}

void ItemPackageStepCell::OnClickAds() {
  // The cell can be given another row at any time, so the type is checked again when the callback
  // arrives.
  if (row_.stepType != PriceTypeAds) return;
  Claim(adsBtnRoot.Get());
}

bool ItemPackageStepCell::PurchaseIndex(int& index) const {
  const Shop_DataData* shopTd = PackagePages::ProductRowById(row_.productId);
  // On failure index is left untouched; the caller then drops the purchase.
  if (!shopTd) return false;
  index = shopTd->index();
  return true;
}

void ItemPackageStepCell::OnClickIap() {
  GameRoot* root = PackagePages::Root();
  int productIndex = -1;
  // PurchaseIndex stands last because it also fills productIndex, which is used only when every
  // test has passed.
  if (!root || row_.stepType != PriceTypeIAP || !IsClaimable() || !PurchaseIndex(productIndex)) return;
  engine::Ref<ItemPackageStepCell> self(this);
  const int step = row_.step;
  root->ShopSystem().InappPurchase(
      row_.productId, productIndex, location,
      [self, step] {
        ItemPackageStepCell* cell = self.Get();
        // The cell may have been given another row during the purchase. If step 3 was bought and
        // the cell now shows step 4, nothing is played, since row_ would supply the wrong rewards;
        // the grant itself does not depend on this callback.
        if (!cell || cell->row_.step != step) return;
        // The purchase's grant has paid the rewards and advanced the record: this only shows it.
        cell->PlayRewards(false);
        if (cell->onRewardStart) cell->onRewardStart(step);
        cell->AfterPurchase();
      },
      {}, Payload());
}

}  // namespace Kestrune
