/*
 * Adds manager card progress and a change into a currency card to the common reward card. Set
 * shows the reward and clears what the last result left behind, so SetRecordBefore and
 * SetManagerOver have to come after it, in that order, because SetManagerOver may draw the
 * progress at once. Change later swaps the surplus in, going through Set again.
 */
#include "ui/ItemCardGacha.h"

#include "academy/economy/ManagerSystem.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/util/KrUtility.h"
#include "core/util/ProgressText.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameSystems.h"
#include "player/ManagerData.h"
#include "ui/ItemCardItem.h"
#include "ui/ItemCardManager.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemCardGacha);
ENGINE_DEFINE_FIELDS(ItemCardGacha) {
  fields.Add("anim", &ItemCardGacha::anim)
      .Add("cardSliderObj", &ItemCardGacha::cardSliderObj)
      .Add("cardSlider", &ItemCardGacha::cardSlider)
      .Add("cardSliderText", &ItemCardGacha::cardSliderText)
      .Add("upArrowObj", &ItemCardGacha::upArrowObj)
      .Add("unLockText", &ItemCardGacha::unLockText);
}

void ItemCardGacha::Set(int type, int idx, const engine::BigInteger& amount) {
  // For a current-stage manager the base method calls the virtual Set again with the manager it
  // found, so this override runs nested and the resets below happen twice, to the same values.
  ItemCardTotal::Set(type, idx, amount);
  KrUtility::SetActiveCheck(cardSliderObj, false);
  overCount = 0;
  beforeCards = -1;
  beforeLevel = 0;
}

void ItemCardGacha::SetRecordBefore(int cards, int level) {
  beforeCards = cards;
  beforeLevel = level;
}

void ItemCardGacha::SetManagerOver(int surplus) {
  overCount = surplus;
  const bool progress = surplus < 1;
  KrUtility::SetActiveCheck(cardSliderObj, progress);
  if (progress) SetCardSliderInfo();
}

void ItemCardGacha::SetCardSliderInfo() {
  ManagerSystem* managers = GameSystems::Current().ManagerSystem;
  if (!managers) {
    KrUtility::SetActiveCheck(cardSliderObj, false);
    return;
  }
  // The reward's own cards, added to the record below to give the count the bar shows.
  const int cards = CountOf(rewardValue);
  // The normal upgrade table is asked first; the legendary one is read only when it has no row for
  // this index.
  if (const Manager_UpgradeData* row = managers->GetManagerUpTd(rewardIdx, -1)) {
    std::shared_ptr<ManagerData> record = managers->GetManagerData(rewardIdx);
    if (!record) {
      KrUtility::SetActiveCheck(cardSliderObj, false);
      return;
    }
    const bool before = beforeCards >= 0;
    // With 3 cards before the grant and a reward of 5, the bar counts 8. Reading a record that
    // already includes the grant would count the 5 twice and give 13.
    const int count = (before ? beforeCards : record->count.Value()) + cards;
    SetCardSlider(count, row->need_card());
    SetMaxLevel(before ? beforeLevel : record->level.Value(), count, false);
    return;
  }
  const Legendary_Manager_UpgradeData* legendRow = managers->GetLegendManagerUpTd(rewardIdx, -1);
  std::shared_ptr<ManagerData> legend = legendRow ? managers->GetLegendManagerData(rewardIdx) : nullptr;
  if (!legendRow || !legend) {
    KrUtility::SetActiveCheck(cardSliderObj, false);
    return;
  }
  const bool before = beforeCards >= 0;
  const int count = (before ? beforeCards : legend->count.Value()) + cards;
  SetCardSlider(count, legendRow->need_card());
  SetMaxLevel(before ? beforeLevel : legend->level.Value(), count, true);
}

void ItemCardGacha::SetCardSlider(int count, int need) {
  if (engine::Slider* slider = cardSlider.Get()) {
    slider->SetMaxValue(static_cast<float>(need));
    slider->SetValue(static_cast<float>(count));
  }
  if (ProgressText* text = cardSliderText.Get()) text->SetValue(count, need);
  // Exactly enough cards already light the arrow.
  KrUtility::SetActiveCheck(upArrowObj, count >= need);
}

// Walks up the upgrade rows, adding each cost until the cards run out. From level 1 with 12 cards,
// and rows for levels 1 and 2 costing 5 and 10: the sum 5 is covered and reach becomes 2, the sum
// 15 is not, so the text names level 2.
void ItemCardGacha::SetMaxLevel(int currentLevel, int count, bool legendary) {
  const ManagerSystem* managers = GameSystems::Current().ManagerSystem;
  int level = currentLevel;
  int reach = currentLevel;
  int64_t sum = 0;
  // Ends at the first level without a row; the fixed bound stops it even if rows keep coming.
  while (managers && level < 999) {
    int need = 0, rowLevel = 0;
    if (legendary) {
      const Legendary_Manager_UpgradeData* row = managers->GetLegendManagerUpTd(rewardIdx, level);
      if (!row) break;
      need = row->need_card(), rowLevel = row->level();
    } else {
      const Manager_UpgradeData* row = managers->GetManagerUpTd(rewardIdx, level);
      if (!row) break;
      need = row->need_card(), rowLevel = row->level();
    }
    sum += need;
    if (count < sum) break;
    ++level;
    reach = rowLevel + 1;
  }
  KrUtility::SetActiveCheck(unLockText, reach > currentLevel);
  if (engine::Text* text = unLockText.Get())
    text->SetText(LocalizeExtension::GetFormat(Config::Localize(), kLevelUpKey, reach));
}

void ItemCardGacha::CheckNewMark() {
  SetNew(rewardType == Config::RewardTypeInt(Config::RewardType::Manager) && IsNewManager(rewardIdx));
}

bool ItemCardGacha::IsNewManager(int idx) {
  const ManagerSystem* managers = GameSystems::Current().ManagerSystem;
  std::shared_ptr<ManagerData> record = managers ? managers->GetManagerData(idx) : nullptr;
  // A manager without a record is not marked; one with a record needs both no cards and a level
  // below 1.
  return record && record->count.Value() == 0 && record->level.Value() < 1;
}

void ItemCardGacha::Change() {
  if (overCount <= 0) return;
  // The surplus is copied into the amount before Set resets overCount to 0, so a second Change
  // returns at its first line.
  Set(Config::RewardTypeInt(Config::RewardType::Currency), Config::CurrencyIDInt(Config::CurrencyID::Cash),
      engine::BigInteger(overCount));
  // Both children show: the animation turns the manager card into the gem card.
  KrUtility::SetActiveCheck(itemCard, true);
  // Set has just hidden this child; it comes back with the manager it showed before.
  KrUtility::SetActiveCheck(managerCard, true);
  if (engine::Animator* animator = anim.Get()) animator->Play(kMaxState, 0, 0.0f);
}

}  // namespace Kestrune
