/*
 * Shows one row of the tier package table as a step cell, with its reward, lock state, price
 * button and arrow. Set stores the row and the current step, and the later claim check reads those
 * stored values, so the cell has to be set again after the step moves on.
 */
#include "shop/ItemPackageTier.h"

#include "core/tables/ShopTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "shop/PagePackageShared.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemPackageTier);
ENGINE_DEFINE_FIELDS(ItemPackageTier) {
  fields.Add("lockAnim", &ItemPackageTier::lockAnim)
      .Add("arrowObjList", &ItemPackageTier::arrowObjList)
      .Add("arrowDirection", &ItemPackageTier::arrowDirection);
}

void ItemPackageTier::Set(const InApp_Tier_PackageData* row, int curStep, bool isInit) {
  td = row;
  curStep_ = curStep;
  // The null row is already stored here, so the visuals stay as they were but IsClaimable turns
  // false.
  if (!row) return;
  ShowRewards({-1, row->step(), row->step_type(), row->product_id(),
               {Config::RewardInfo(row->reward_type(), row->reward_idx(), engine::BigInteger(row->reward_value()))}});
  // With curStep 3, step 4 is open and step 5 is locked. Steps 1 to 3 count as unlocked too;
  // IsClaimable is what limits claiming to step 4.
  locked_ = row->step() > curStep + 1;
  if (isInit) {
    KrUtility::SetActiveCheck(lockRoot.Get(), locked_);
    if (engine::Animator* anim = lockAnim.Get()) anim->Play("Idle", -1, 0);
  } else if (!locked_) {
    if (engine::Animator* anim = lockAnim.Get()) anim->Play("Unlock", -1, 0);
  }
  const int type = row->step_type();
  // A locked advert step shows the free button in place of the advert one, so one of the two is on
  // for that type.
  KrUtility::SetActiveCheck(freeBtnRoot.Get(), type == PriceTypeFree || (locked_ && type == PriceTypeAds));
  KrUtility::SetActiveCheck(adsBtnRoot.Get(), !locked_ && type == PriceTypeAds);
  KrUtility::SetActiveCheck(iapBtnRoot.Get(), type == PriceTypeIAP);
  SetArrow(row->step() < ShopSystem::StepPackageMaxStep);
  if (type != PriceTypeIAP) return;
  // Its price is the tier row's of the same product; left as it was without one.
  const Tables* tables = Tables::Instance();
  const InApp_Tier_Data* tiers = tables ? tables->GetTable<InApp_Tier_Data>() : nullptr;
  if (tiers)
    for (const auto& tier : tiers->DataList())
      if (tier && tier->product_id() == row->product_id()) {
        PackagePages::SetText(iapBtnText.Get(), engine::CompositeFormatter::Format("{0}won", tier->price()));
        break;
      }
}

void ItemPackageTier::SetArrow(bool show) {
  // arrowDirection is an index into the list; its default of -1 matches no entry and leaves the
  // arrows off.
  for (size_t i = 0; i < arrowObjList.size(); ++i)
    KrUtility::SetActiveCheck(arrowObjList[i].Get(), show && static_cast<int>(i) == arrowDirection);
}

void ItemPackageTier::SetOriginPos() { originPos = transform()->position(); }

void ItemPackageTier::ResetPos() { transform()->SetPosition(originPos); }

bool ItemPackageTier::IsClaimable() const { return td && td->step() == curStep_ + 1; }

std::string ItemPackageTier::Payload() const {
  return engine::CompositeFormatter::Format("tier:{0}", td ? td->step() : 0);
}

bool ItemPackageTier::PurchaseIndex(int& index) const {
  // The index stays -1 even on success; the return value alone tells whether the row has a
  // product.
  index = -1;
  return td && !td->product_id().empty();
}

std::function<void()> ItemPackageTier::RewardEndAction() {
  engine::Ref<ItemPackageTier> self(this);
  // The action may run after the cell is gone, so it checks the Ref and reads onRewardEnd only
  // when called.
  return [self] {
    if (ItemPackageTier* cell = self.Get())
      if (cell->onRewardEnd) cell->onRewardEnd();
  };
}

void ItemPackageTier::AfterPurchase() { PackagePages::RefreshShopPage(); }

}  // namespace Kestrune
