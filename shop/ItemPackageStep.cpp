/*
 * Draws one step of package 30, with a lock that can animate open and an arrow chosen from a list,
 * and fills in the claim hooks of the shared step cell. Set shows the row and records whether it
 * is locked; a later press runs through the base class, which asks IsClaimable before anything is
 * granted. There is no claimed look as in the 1+6 cell: a step at or below curStep keeps its
 * button, and refusing its press is left to IsClaimable.
 */
#include "shop/ItemPackageStep.h"

#include "core/tables/ShopTables.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "services/KrAnalyticsProp.h"
#include "shop/PagePackageScreens.h"
#include "shop/PagePackageShared.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemPackageStep);
ENGINE_DEFINE_FIELDS(ItemPackageStep) {
  fields.Add("lockAnim", &ItemPackageStep::lockAnim)
      .Add("arrowObjList", &ItemPackageStep::arrowObjList)
      .Add("arrowDirection", &ItemPackageStep::arrowDirection);
}

StepRowView ItemPackageStep::ViewOf(const Step_PackageData& row) {
  return {-1, row.step(), row.step_type(), row.product_id(),
          PackagePages::RewardsOf(row.reward_type(), row.reward_idx(), row.reward_value())};
}

void ItemPackageStep::Set(const Step_PackageData* row, int curStep, bool isInit) {
  td = row;
  if (!row) return;
  ShowRewards(ViewOf(*row));
  locked_ = row->step() > curStep + 1;
  if (isInit) {
    KrUtility::SetActiveCheck(lockRoot.Get(), locked_);
    if (engine::Animator* anim = lockAnim.Get()) anim->Play("Idle", -1, 0);
  } else if (!locked_) {
    // Outside the first set-up lockRoot is not switched here and the change is left to the
    // animation. The test is only that the step is open now, so cells opened earlier play it too.
    if (engine::Animator* anim = lockAnim.Get()) anim->Play("Unlock", -1, 0);
  }
  const int type = row->step_type();
  KrUtility::SetActiveCheck(freeBtnRoot.Get(), type == PriceTypeFree || (locked_ && type == PriceTypeAds));
  KrUtility::SetActiveCheck(adsBtnRoot.Get(), !locked_ && type == PriceTypeAds);
  KrUtility::SetActiveCheck(iapBtnRoot.Get(), type == PriceTypeIAP);
  // The last step has no following cell to point at, so its arrows are all hidden.
  SetArrow(row->step() < ShopSystem::StepPackageMaxStep);
  if (type == PriceTypeIAP) WritePrice();
}

void ItemPackageStep::SetArrow(bool show) {
  // The direction doubles as the list index: Down is 1 and shows arrowObjList[1] alone, while None
  // is -1 and matches no entry.
  for (size_t i = 0; i < arrowObjList.size(); ++i)
    KrUtility::SetActiveCheck(arrowObjList[i].Get(), show && static_cast<int>(i) == static_cast<int>(arrowDirection));
}

// Needed before ResetPos, which otherwise moves the cell to a position that was not recorded.
void ItemPackageStep::SetOriginPos() { originPos = transform()->position(); }

void ItemPackageStep::ResetPos() { transform()->SetPosition(originPos); }

bool ItemPackageStep::IsClaimable() const {
  GameRoot* root = PackagePages::Root();
  return root && td && IsNextStep(root->ShopSystem(), 30, td->step());
}

void ItemPackageStep::Advance() {
  if (GameRoot* root = PackagePages::Root(); root && td) AdvanceStepPackage(root->ShopSystem(), 30, td->step());
}

std::string ItemPackageStep::Payload() const {
  return engine::CompositeFormatter::Format("step:{0}:{1}", 30, td ? td->step() : 0);
}

std::function<void()> ItemPackageStep::RewardEndAction() {
  // The effect may end after the cell is gone, so the callback holds a Ref and tests it.
  // onRewardEnd is read at that moment, not at the claim.
  engine::Ref<ItemPackageStep> self(this);
  return [self] {
    if (ItemPackageStep* cell = self.Get())
      if (cell->onRewardEnd) cell->onRewardEnd();
  };
}

void ItemPackageStep::SendLog() const {
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_step_pac",
                            {KrParameter("stage", int64_t{ProjectUtility::GetLogMainStage()}),
                             KrParameter("cnt", int64_t{td ? td->step() : 0})});
}

void ItemPackageStep::AfterClaim(engine::GameObject* /*usedRoot*/) { SendLog(); }

void ItemPackageStep::AfterPurchase() {
  SendLog();
  PackagePages::RefreshShopPage();
}

}  // namespace Kestrune
