/*
 * Fills a fixed set of class slots and a reward text each time the popup is about to be shown. The
 * first showing gathers the table rows of the current stage into tdList, and later showings reuse
 * that list. Slots and rows are then paired by position, and the reward is worked out afresh.
 */
#include "academy/screens/PopupManage.h"

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemManageClassSlot.h"
#include "core/tables/ClassTables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupManage);
ENGINE_DEFINE_FIELDS(PopupManage) {
  fields.Add("popupCloseBtn", &PopupManage::popupCloseBtn)
      .Add("rewardText", &PopupManage::rewardText)
      .Add("slotList", &PopupManage::slotList);
}

void PopupManage::Awake() {
  UIBase::Awake();
  engine::Ref<PopupManage> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupManage* popup = self.Get()) popup->Hide();
    });
}

void PopupManage::OnShowBefore() {
  UIBase::OnShowBefore();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (!hasTdList) {
    hasTdList = true;
    const int stage = root->UserData().mainData ? root->UserData().mainData->CurStageIdx : 0;
    // The hundreds of a row's index give its stage: 203 / 100 is 2, so that row is taken when
    // CurStageIdx is 2. The list borrows the table's rows and does not own them.
    if (const Class_Info* classes = root->StageSupportManager().classInfo())
      for (const auto& row : classes->DataList())
        if (row && row->index() / 100 == stage) tdList.push_back(row.get());
  }
  for (size_t i = 0; i < slotList.size(); ++i) {
    ItemManageClassSlot* slot = slotList[i].Get();
    if (!slot) continue;
    // A slot past the last row is hidden.
    const bool shown = i < tdList.size();
    KrUtility::SetActiveCheck(slot->gameObject(), shown);
    if (shown) slot->Set(tdList[i]->index());
  }
  if (engine::Text* text = rewardText.Get())
    text->SetText(KrUtility::CalculateMoneyToShortString(ProjectUtility::GetAcademyReward()));
}

}  // namespace Kestrune
