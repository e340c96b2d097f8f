/*
 * Fills a tooltip in one of two exclusive forms, a single line of text or a list of icon-and-name
 * rows. Each fill hides both forms before it shows its own, so an open tooltip can be refilled
 * directly. No fill activates the tooltip's own object; that is left to the caller, while the
 * close button deactivates it.
 */
#include "ui/ItemToolTip.h"

#include <algorithm>

#include "core/tables/CatalogueTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "core/ui/ChildObjectPicker.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/ProjectUtility.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemToolTip);
ENGINE_DEFINE_FIELDS(ItemToolTip) {
  fields.Add("pairItemRoot", &ItemToolTip::pairItemRoot)
      .Add("pairItemList", &ItemToolTip::pairItemList)
      .Add("itemRoot", &ItemToolTip::itemRoot)
      .Add("itemNameText", &ItemToolTip::itemNameText)
      .Add("closeBtn", &ItemToolTip::closeBtn);
}

void ItemToolTip::Awake() {
  // The listener holds a Ref instead of `this`, so a tap that arrives after the tooltip is
  // destroyed finds null and does nothing.
  engine::Ref<ItemToolTip> self(this);
  if (engine::Button* close = closeBtn.Get())
    close->onClick().AddListener([self] {
      if (ItemToolTip* tip = self.Get()) tip->gameObject()->SetActive(false);
    });
}

std::string ItemToolTip::GetRewardName(int rewardType, int rewardIdx) {
  // A currency with no table or no row falls through to the common name below, the path the
  // minigame ticket takes by this condition.
  if (rewardType == Config::RewardTypeInt(Config::RewardType::Currency) &&
      rewardIdx != Config::CurrencyIDInt(Config::CurrencyID::MiniGameTicket)) {
    Tables* tables = Tables::Instance();
    Currency* table = tables ? tables->GetTable<Currency>() : nullptr;
    if (CurrencyData* row = table ? table->GetData(rewardIdx) : nullptr)
      return LocalizeExtension::GetString(Config::Localize(), row->currency_desc());
  }
  return ProjectUtility::GetRewardName(rewardType, rewardIdx);
}

void ItemToolTip::HideForms() {
  KrUtility::SetActiveCheck(pairItemRoot, false);
  KrUtility::SetActiveCheck(itemRoot, false);
}

void ItemToolTip::ShowLine(const std::string& text) {
  HideForms();
  KrUtility::SetActiveCheck(itemRoot, true);
  if (engine::Text* name = itemNameText.Get()) name->SetText(text);
}

void ItemToolTip::Set(int rewardType, int rewardIdx) { ShowLine(GetRewardName(rewardType, rewardIdx)); }

void ItemToolTip::SetCustom(const std::string& text) { ShowLine(text); }

void ItemToolTip::Set(const std::vector<Config::RewardInfo>& rewardList) {
  HideForms();
  KrUtility::SetActiveCheck(pairItemRoot, true);
  ProjectUtility::CheckItemSize(pairItemList, static_cast<int>(rewardList.size()));
  // The shorter length keeps both indexes in range whatever the resize leaves: 2 rows for 3
  // rewards would fill 2 and omit the third.
  const size_t rows = std::min(pairItemList.size(), rewardList.size());
  for (size_t i = 0; i < rows; ++i) {
    ChildObjectPicker* row = pairItemList[i].Get();
    if (!row) continue;
    const Config::RewardInfo& reward = rewardList[i];
    const int type = reward.type;
    if (auto* icon = row->FindChild<engine::Image>("Icon"))
      icon->SetSprite(ProjectUtility::GetRewardIconImg(type, reward.idx).get());
    if (auto* name = row->FindChild<engine::Text>("Text")) name->SetText(GetRewardName(type, reward.idx));
  }
}

}  // namespace Kestrune
