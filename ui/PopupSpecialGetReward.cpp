/*
 * Shows a reward list on a fixed set of cards, with an optional grant first. The show hooks turn
 * the close button off and on again around the opening. OnHideAfter then hands control to
 * `afterAction`.
 */
#include "ui/PopupSpecialGetReward.h"

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "ui/ItemCardTotal.h"
#include "ui/PopupGetReward.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSpecialGetReward);
ENGINE_DEFINE_FIELDS(PopupSpecialGetReward) { fields.Add("itemList", &PopupSpecialGetReward::itemList); }

void PopupSpecialGetReward::Init(const std::vector<Config::RewardInfo>& reward, bool setReward) {
  if (setReward) {
    PopupGetReward::GrantAll(reward, Config::GemLogPlace::none, "PopupSpecialGetReward");
    // This test also keeps the unsigned subtraction below from wrapping: 12 rewards on 10 cards
    // report 2.
    if (reward.size() > itemList.size())
      engine::Log::Warning("PopupSpecialGetReward: {} rewards granted without a card to show them",
                           reward.size() - itemList.size());
  }
  for (size_t i = 0; i < itemList.size(); ++i) {
    ItemCardTotal* card = itemList[i].Get();
    if (!card) continue;
    const bool shown = i < reward.size();
    KrUtility::SetActiveCheck(card, shown);
    if (shown) card->Set(reward[i].type, reward[i].idx, reward[i].value);
  }
}

void PopupSpecialGetReward::OnShowBefore() {
  UIBase::OnShowBefore();
  if (engine::Button* close = closeBtn.Get()) close->SetEnabled(false);
}

void PopupSpecialGetReward::OnShowAfter() {
  UIBase::OnShowAfter();
  if (engine::Button* close = closeBtn.Get()) close->SetEnabled(true);
}

void PopupSpecialGetReward::OnHideAfter() {
  engine::Ref<PopupSpecialGetReward> self(this);
  UIBase::OnHideAfter();
  // The base call may destroy the popup, so no member is read before this test.
  if (!self) return;
  // Moved out and cleared before it runs, so an action that opens this popup again can set a new
  // `afterAction` without losing it.
  std::function<void()> action = std::move(afterAction);
  afterAction = nullptr;
  if (action) action();
}

}  // namespace Kestrune
