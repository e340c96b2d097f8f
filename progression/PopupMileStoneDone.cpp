// The milestone and slot-machine popups, which nothing in the game opens.

#include "progression/PopupMileStoneDone.h"

#include <utility>

#include "core/tables/LocalizeExtension.h"
#include "core/tables/MinigameTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ProjectUtility.h"
#include "minigames/ItemSlotProbability.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupMileStoneDone);
ENGINE_REGISTER_COMPONENT(PopupSlotOpen);
ENGINE_REGISTER_COMPONENT(PopupSlotProbability);

ENGINE_DEFINE_FIELDS(PopupMileStoneDone) { fields.Add("itemList", &PopupMileStoneDone::itemList); }
ENGINE_DEFINE_FIELDS(PopupSlotOpen) { fields.Add("titleText", &PopupSlotOpen::titleText); }
ENGINE_DEFINE_FIELDS(PopupSlotProbability) { fields.Add("itemList", &PopupSlotProbability::itemList); }

// Keeps its own copy of the rewards, because they are granted from rewardList only when the popup
// hides, long after this call has returned.
void PopupMileStoneDone::SetReward(const std::vector<Config::RewardInfo>& rewards) {
  rewardList = rewards;
  ProjectUtility::CheckItemSize(itemList, static_cast<int>(rewardList.size()));
  // Both sizes bound the loop, so neither list is read past its end, whichever is longer.
  for (size_t i = 0; i < itemList.size() && i < rewardList.size(); ++i)
    if (ItemCardTotal* card = itemList[i].Get()) card->Set(rewardList[i]);
}

void PopupMileStoneDone::OnHideAfter() {
  // The reward effect starts at the close button, or at the popup itself when the template has no
  // such button.
  engine::Transform* from = closeBtn ? closeBtn->transform() : transform();
  // The position is copied out now, since the popup's transform may no longer exist after the base
  // step.
  const engine::Vector3 start = from->position();
  // Taken before the base step: a popup released there is gone, and a second hide grants nothing.
  std::vector<Config::RewardInfo> rewards = std::move(rewardList);
  rewardList.clear();
  UIBase::OnHideAfter();
  // Works from locals alone, as the popup may be gone by now. An empty list plays no effect.
  if (!rewards.empty()) ProjectUtility::PlayRewardEffect(start, rewards, {}, 0, true);
}

void PopupSlotOpen::OnShowBefore() {
  UIBase::OnShowBefore();
  const Localize* texts = Config::Localize();
  // The feature's name is localized first and then inserted into the unlock sentence, so both
  // parts follow the same language table.
  if (engine::Text* text = titleText.Get())
    text->SetText(LocalizeExtension::GetFormat(texts, "str_content_unlock",
                                               LocalizeExtension::GetString(texts, "str_slotmachine_name")));
}

// Fills the list anew at each showing; without the table the items keep what they had.
void PopupSlotProbability::OnShowBefore() {
  UIBase::OnShowBefore();
  const Tables* tables = Tables::Instance();
  const Slot_Machine_Ratio* table = tables ? tables->GetTable<Slot_Machine_Ratio>() : nullptr;
  if (!table) return;
  const auto& rows = table->DataList();
  ProjectUtility::CheckItemSize(itemList, static_cast<int>(rows.size()));
  // Row i belongs to item i. A null row or item is passed over without moving the later ones up.
  for (size_t i = 0; i < rows.size() && i < itemList.size(); ++i) {
    const Slot_Machine_RatioData* row = rows[i].get();
    // The ratio is divided by 100 as a float, so a stored 250 reaches the item as 2.5, not as 2.
    if (ItemSlotProbability* item = itemList[i].Get(); item && row)
      item->Set(row->match_currency_type(), row->match_currency_idx(),
                Config::RewardInfo(row->reward_type(), row->reward_idx(), engine::BigInteger(row->reward_value())),
                static_cast<float>(row->ratio()) / 100.0f);
  }
}

}  // namespace Kestrune
