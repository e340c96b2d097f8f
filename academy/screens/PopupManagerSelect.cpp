/*
 * Offers the rows of Legendary_Manager_Info whose stat is not the gem one as cards, and keeps one
 * of them selected. OnShowBefore rebuilds managerIndexList on each show, and a card's position in
 * cardList is also its row's position in that list, so the two must stay in the same order. A
 * click on a card goes to OnClickManager, which moves the highlight and refills the ability slot.
 * OnClickOk then reports the selected row through onSelect and hides the popup.
 */
#include "academy/screens/PopupManagerSelect.h"

#include "academy/economy/ManagerSystem.h"
#include "academy/screens/ItemManagerLegendaryAbility.h"
#include "academy/screens/ItemSelectManager.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "game/GameRoot.h"
#include "player/ManagerData.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupManagerSelect);
ENGINE_DEFINE_FIELDS(PopupManagerSelect) {
  fields.Add("okBtn", &PopupManagerSelect::okBtn)
      .Add("cardList", &PopupManagerSelect::cardList)
      .Add("abilitySlot", &PopupManagerSelect::abilitySlot);
}

void PopupManagerSelect::Awake() {
  UIBase::Awake();
  engine::Ref<PopupManagerSelect> self(this);
  if (engine::Button* b = okBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupManagerSelect* popup = self.Get()) popup->OnClickOk();
    });
  // The handler keeps the card's position, not a manager index, because OnClickManager looks the
  // row up by position. It holds a Ref and not a raw pointer, and answers false once the popup is
  // gone.
  for (size_t i = 0; i < cardList.size(); ++i)
    if (ItemSelectManager* cell = cardList[i].Get())
      cell->onClickEvent = [self, i] {
        PopupManagerSelect* popup = self.Get();
        return popup ? popup->OnClickManager(static_cast<int>(i)) : false;
      };
}

void PopupManagerSelect::OnShowBefore() {
  UIBase::OnShowBefore();
  managerIndexList.clear();
  const Tables* tables = Tables::Instance();
  // The list holds plain pointers to rows the table owns, so it is valid only as long as the table
  // keeps them.
  if (const auto* table = tables ? tables->GetTable<Legendary_Manager_Info>() : nullptr)
    for (const auto& row : table->DataList())
      if (row && row->stat_type() != static_cast<int>(LegendManagerStat::Gem)) managerIndexList.push_back(row.get());
  for (size_t i = 0; i < cardList.size(); ++i) {
    ItemSelectManager* cell = cardList[i].Get();
    if (!cell) continue;
    // With five cards and three rows, cards 3 and 4 are hidden and skipped before managerIndexList
    // is read past its end.
    const bool shown = i < managerIndexList.size();
    KrUtility::SetActiveCheck(cell->gameObject(), shown);
    if (!shown) continue;
    cell->Set(managerIndexList[i]->index());
    cell->SetSelect(false);
  }
  if (managerIndexList.empty()) {
    // Nothing to offer: no ability to show, and OK hands nothing on.
    engine::Log::Warning("PopupManagerSelect: Legendary_Manager_Info has no manager other than the gem one");
    selectIndex = -1;
    if (ItemManagerLegendaryAbility* slot = abilitySlot.Get()) KrUtility::SetActiveCheck(slot->gameObject(), false);
    return;
  }
  if (ItemManagerLegendaryAbility* slot = abilitySlot.Get()) KrUtility::SetActiveCheck(slot->gameObject(), true);
  selectIndex = 0;
  OnClickManager(0);
}

bool PopupManagerSelect::OnClickManager(int listIdx) {
  if (listIdx < 0 || listIdx >= static_cast<int>(managerIndexList.size())) return true;
  // The old mark goes before the new one is set, so a tap on the selected card switches it off and
  // on again and it ends up selected.
  if (selectIndex >= 0 && selectIndex < static_cast<int>(cardList.size()))
    if (ItemSelectManager* cell = cardList[static_cast<size_t>(selectIndex)].Get()) cell->SetSelect(false);
  selectIndex = listIdx;
  if (listIdx < static_cast<int>(cardList.size()))
    if (ItemSelectManager* cell = cardList[static_cast<size_t>(listIdx)].Get()) cell->SetSelect(true);
  GameRoot* root = GameRoot::GetInstance();
  const Legendary_Manager_InfoData* row = managerIndexList[static_cast<size_t>(listIdx)];
  if (!root || !row) return true;
  ManagerSystem& managers = root->ManagerSystem();
  const auto stat = static_cast<LegendManagerStat>(row->stat_type());
  const std::shared_ptr<ManagerData> record = managers.GetLegendManagerData(stat);
  // Without a record the level counts as 0: there is no current row, and the next one is level 1.
  // With a record at level 4 the slot gets rows 4 and 5.
  const int level = record ? record->level.Value() : 0;
  const Legendary_Manager_UpgradeData* curTd = record ? managers.GetLegendManagerUpTd(row->index(), level) : nullptr;
  const Legendary_Manager_UpgradeData* nextTd = managers.GetLegendManagerUpTd(row->index(), level + 1);
  if (ItemManagerLegendaryAbility* slot = abilitySlot.Get()) slot->Set(stat, curTd, nextTd);
  return true;
}

void PopupManagerSelect::OnClickOk() {
  // This also catches the -1 that OnShowBefore leaves when the list is empty.
  if (selectIndex < 0 || selectIndex >= static_cast<int>(managerIndexList.size())) return;
  if (onSelect) onSelect(managerIndexList[static_cast<size_t>(selectIndex)]->index());
  Hide();
}

}  // namespace Kestrune
