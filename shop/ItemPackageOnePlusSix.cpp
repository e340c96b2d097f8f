/*
 * Draws one step of package 32 as claimed, next or locked, and supplies the hooks that the shared
 * claim in ItemPackageStepCell calls. Set turns a table row into a StepRowView and ShowStep draws
 * it; the theme cells are drawn by the same ShowStep. The base class handles the presses, and td
 * has to be set before one, since it gives the step to check and advance to.
 */
#include "shop/ItemPackageOnePlusSix.h"

#include "core/tables/ShopTables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoot.h"
#include "shop/PagePackageScreens.h"
#include "shop/PagePackageShared.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemPackageOnePlusSix);
ENGINE_DEFINE_FIELDS(ItemPackageOnePlusSix) { fields.Add("unlockFx", &ItemPackageOnePlusSix::unlockFx); }

void ItemPackageOnePlusSix::ShowStep(ItemPackageStepCell& cell, engine::GameObject* fx, const StepRowView& row,
                                     int curStep, engine::Text* /*priceText*/) {
  // Comes first because it stores the row from which WritePrice later takes the product id.
  cell.ShowRewards(row);
  KrUtility::SetActiveCheck(fx, false);
  // With curStep 2, steps 1 and 2 are claimed, step 3 is the next one and step 4 onwards is
  // locked.
  const bool locked = row.step > curStep + 1;
  const bool claimed = row.step <= curStep;
  KrUtility::SetActiveCheck(cell.lockRoot.Get(), locked);
  const int type = row.stepType;
  // A locked advert step shows the free button in place of the advert one; OnClickFree ignores a
  // press on it because the row's type is still adverts.
  KrUtility::SetActiveCheck(cell.freeBtnRoot.Get(), !claimed && (type == PriceTypeFree || (locked && type == PriceTypeAds)));
  KrUtility::SetActiveCheck(cell.adsBtnRoot.Get(), !claimed && !locked && type == PriceTypeAds);
  KrUtility::SetActiveCheck(cell.iapBtnRoot.Get(), !claimed && type == PriceTypeIAP);
  // A locked real-money step shows its button without a price.
  if (type == PriceTypeIAP) {
    if (locked)
      PackagePages::SetText(cell.iapBtnText.Get(), "");
    else
      cell.WritePrice();
  }
}

void ItemPackageOnePlusSix::Set(const Oneplussix_PackageData* row, int curStep) {
  td = row;
  // A null row clears td, so IsClaimable turns false, but the cell keeps its previous display.
  if (!row) return;
  ShowStep(*this, unlockFx.Get(),
           {-1, row->step(), row->step_type(), row->product_id(),
            PackagePages::RewardsOf(row->reward_type(), row->reward_idx(), row->reward_value())},
           curStep, iapBtnText.Get());
}

void ItemPackageOnePlusSix::ShowUnlockFx() { KrUtility::SetActiveCheck(unlockFx.Get(), true); }

bool ItemPackageOnePlusSix::IsClaimable() const {
  GameRoot* root = PackagePages::Root();
  return root && td && IsNextStep(root->ShopSystem(), 32, td->step());
}

void ItemPackageOnePlusSix::Advance() {
  if (GameRoot* root = PackagePages::Root(); root && td) AdvanceStepPackage(root->ShopSystem(), 32, td->step());
}

std::string ItemPackageOnePlusSix::Payload() const {
  return engine::CompositeFormatter::Format("step:{0}:{1}", 32, td ? td->step() : 0);
}

void ItemPackageOnePlusSix::AfterClaim(engine::GameObject* usedRoot) { KrUtility::SetActiveCheck(usedRoot, false); }

void ItemPackageOnePlusSix::AfterPurchase() { KrUtility::SetActiveCheck(iapBtnRoot.Get(), false); }

}  // namespace Kestrune
