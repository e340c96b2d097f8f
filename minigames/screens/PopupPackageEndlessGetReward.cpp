/*
 * Shows a reward step's items on cards and reports once when the popup goes away. Init stores the
 * callback, and both ways of closing lead to Finish, which runs it.
 */
#include "minigames/screens/PopupPackageEndlessGetReward.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "game/ProjectUtility.h"
#include "minigames/MiniGameSystem.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupPackageEndlessGetReward);
ENGINE_DEFINE_FIELDS(PopupPackageEndlessGetReward) { fields.Add("itemList", &PopupPackageEndlessGetReward::itemList); }

void PopupPackageEndlessGetReward::Init(const Endless_PointRewardData& td, std::function<void()> onRewardAction) {
  onReward = std::move(onRewardAction);
  rewardList = MiniGameSystem::EndlessRewards(td);
  ProjectUtility::CheckItemSize(itemList, static_cast<int>(rewardList.size()));
  for (size_t i = 0; i < rewardList.size() && i < itemList.size(); ++i)
    if (ItemCardTotal* card = itemList[i].Get()) card->Set(rewardList[i]);
}

void PopupPackageEndlessGetReward::OnHideAfter() {
  UIBase::OnHideAfter();
  Finish();
}

void PopupPackageEndlessGetReward::OnDisable() {
  // Closed with the other minigame screens: the page waiting on it goes on too.
  Finish();
  UIBase::OnDisable();
}

// The callback is taken out of the member before it runs, so the second of OnHideAfter and
// OnDisable finds nothing to call, and a callback that closes the popup cannot run twice.
void PopupPackageEndlessGetReward::Finish() {
  auto action = std::move(onReward);
  onReward = nullptr;
  if (action) action();
}

}  // namespace Kestrune
