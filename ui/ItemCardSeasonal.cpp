/*
 * Shows a seasonal reward by passing it to one of three children, chosen by reward type, and
 * hiding the others. Set stores the type and index that CheckNewMark reads afterwards, and fills
 * the tooltip for the same reward. A tap goes to the owner's handler first and opens the tooltip
 * only if the handler does not take it; a timed routine shared with the common reward card closes
 * it.
 */
#include "ui/ItemCardSeasonal.h"

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/GameSystems.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "seasonal/SeasonalSystem.h"
#include "ui/ItemCardFacility.h"
#include "ui/ItemCardItem.h"
#include "ui/ItemCardManager.h"
#include "ui/ItemCardTotal.h"
#include "ui/ItemToolTip.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemCardSeasonal);
ENGINE_DEFINE_FIELDS(ItemCardSeasonal) {
  fields.Add("itemCard", &ItemCardSeasonal::itemCard)
      .Add("managerCard", &ItemCardSeasonal::managerCard)
      .Add("facilityCard", &ItemCardSeasonal::facilityCard)
      .Add("toolTip", &ItemCardSeasonal::toolTip)
      .Add("itemBtn", &ItemCardSeasonal::itemBtn)
      .Add("newObj", &ItemCardSeasonal::newObj)
      .Add("toolTipTime", &ItemCardSeasonal::toolTipTime);
}

void ItemCardSeasonal::Awake() {
  if (!itemBtn) itemBtn = GetComponent<engine::Button>();
  // The listener holds a Ref and looks the card up on each click, so a click after the card is
  // gone does nothing.
  engine::Ref<ItemCardSeasonal> self(this);
  if (engine::Button* button = itemBtn.Get())
    button->onClick().AddListener([self] {
      if (ItemCardSeasonal* card = self.Get()) card->OnClickItem();
    });
}

// Closed on enabling as well as disabling, so a card does not come back with a tooltip left open.
void ItemCardSeasonal::OnEnable() { KrUtility::SetActiveCheck(toolTip, false); }
void ItemCardSeasonal::OnDisable() { KrUtility::SetActiveCheck(toolTip, false); }

// Run before a child is shown, so that a card reused for another reward type does not show two
// children at once. It also drops the NEW mark, so CheckNewMark belongs after Set.
void ItemCardSeasonal::HideChildren() {
  KrUtility::SetActiveCheck(newObj, false);
  KrUtility::SetActiveCheck(itemCard, false);
  KrUtility::SetActiveCheck(managerCard, false);
  KrUtility::SetActiveCheck(facilityCard, false);
}

void ItemCardSeasonal::Set(int type, int idx, const engine::BigInteger& amount) {
  // Returns before anything is stored: the last valid reward stays recorded.
  if (type == -1 || idx == -1) {
    KrUtility::SetActiveCheck(gameObject(), false);
    return;
  }
  rewardIdx = idx;
  rewardType = type;
  HideChildren();
  using RT = Config::RewardType;
  if (type == Config::RewardTypeInt(RT::Manager) || type == Config::RewardTypeInt(RT::SManager)) {
    if (ItemCardManager* manager = managerCard.Get()) {
      KrUtility::SetActiveCheck(manager, true);
      // The child takes an int, so CountOf first limits the big amount to that range.
      manager->Set(idx, ItemCardTotal::CountOf(amount));
    }
  } else if (type == Config::RewardTypeInt(RT::SFacility)) {
    if (ItemCardFacility* facility = facilityCard.Get()) {
      KrUtility::SetActiveCheck(facility, true);
      facility->Set(type, idx, amount);
    }
  } else if (ItemCardItem* item = itemCard.Get()) {
    KrUtility::SetActiveCheck(item, true);
    item->Set(type, idx, amount);
  }
  if (ItemToolTip* tip = toolTip.Get()) tip->Set(type, idx);
}

void ItemCardSeasonal::Set(const Config::RewardInfo* reward) {
  if (!reward) {
    KrUtility::SetActiveCheck(gameObject(), false);
    return;
  }
  Set(reward->type, reward->idx, reward->value);
}

// Takes a manager index and count directly, without changing the stored reward type and index.
void ItemCardSeasonal::SetManager(int idx, int count) {
  HideChildren();
  if (ItemCardManager* manager = managerCard.Get()) {
    KrUtility::SetActiveCheck(manager, true);
    manager->Set(idx, count);
  }
  if (ItemToolTip* tip = toolTip.Get()) tip->Set(Config::RewardTypeInt(Config::RewardType::Manager), idx);
}

void ItemCardSeasonal::SetOpen(bool open) {
  // The frame of an open card comes from the grade the child stored, so the manager has to be set
  // first.
  if (ItemCardManager* manager = managerCard.Get()) manager->SetOpenState(open);
}

// The tooltip is left as it is; SetCustomTooltip gives it a matching text.
void ItemCardSeasonal::SetCustomItem(engine::Sprite* sprite, const engine::BigInteger& count, bool shortForm) {
  HideChildren();
  if (ItemCardItem* item = itemCard.Get()) {
    KrUtility::SetActiveCheck(item, true);
    item->SetCustomItem(sprite, count, shortForm);
  }
}

void ItemCardSeasonal::SetCustomTooltip(const std::string& text) {
  if (ItemToolTip* tip = toolTip.Get()) tip->SetCustom(text);
}

// Tests the reward stored by Set. A facility is new with no cards and its upgrade at 1, so 0 cards
// at upgrade 2 gives no mark; a manager is new with no cards and a level below 1. Without a record
// or a seasonal system the mark goes off.
void ItemCardSeasonal::CheckNewMark() {
  bool on = false;
  const SeasonalSystem* seasonal = GameSystems::Current().SeasonalSystem;
  if (seasonal && rewardType == Config::RewardTypeInt(Config::RewardType::SFacility)) {
    if (std::shared_ptr<SeasonalFacilityData> record = seasonal->GetFacilityData(rewardIdx))
      on = record->cardProp.Value() == 0 && record->upgradeProp.Value() == 1;
  } else if (seasonal && rewardType == Config::RewardTypeInt(Config::RewardType::SManager)) {
    if (std::shared_ptr<ManagerData> record = seasonal->GetManagerData(rewardIdx))
      on = record->count.Value() == 0 && record->level.Value() < 1;
  }
  KrUtility::SetActiveCheck(newObj, on);
}

void ItemCardSeasonal::RefreshText() {
  if (ItemCardManager* manager = managerCard.Get()) manager->RefreshText();
}

void ItemCardSeasonal::OnClickItem() {
  if (onClickEvent) {
    // Called through a copy, so a handler that assigns onClickEvent does not destroy the function
    // it is running in.
    auto handler = onClickEvent;
    if (handler(-1)) return;
  }
  ItemToolTip* tip = toolTip.Get();
  if (!tip || tip->gameObject()->activeSelf()) return;
  tip->gameObject()->SetActive(true);
  // A routine left from an earlier tooltip would otherwise go on counting and close this one too
  // soon.
  if (toolTipProc) StopCoroutine(toolTipProc);
  toolTipProc = StartCoroutine(ItemCardTotal::ToolTipRoutine(toolTip, toolTipTime));
}

}  // namespace Kestrune
