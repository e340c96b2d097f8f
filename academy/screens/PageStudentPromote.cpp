/*
 * Fills one promotion room's page from the Student_Promote row that Init looks up by index. Init
 * stores the row, the room's record and the grades, then redraws the grade entries, the upgrades
 * and the texts; ChangeColor later redraws the entries alone and RefreshText the wording alone.
 * The mission toast comes through a callback started in Awake, so ShowMission is called from that
 * callback, from Init and from OnShowBefore, whichever order they run in. What OnShowBefore
 * attaches, Release detaches when the page is disabled or destroyed.
 */
#include "academy/screens/PageStudentPromote.h"

#include <utility>

#include "academy/screens/ItemPromoteUpgrade.h"
#include "academy/screens/ItemStudentInfo.h"
#include "academy/screens/PopupHelpinfoSucessPercent.h"
#include "academy/screens/PromotePageParts.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/ClassData.h"
#include "progression/ToastMessageMission.h"
#include "ui/HUDMaterial.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageStudentPromote);
ENGINE_DEFINE_FIELDS(PageStudentPromote) {
  using P = PageStudentPromote;
  fields.Add("popupCloseBtn", &P::popupCloseBtn)
      .Add("hudMaterial", &P::hudMaterial)
      .Add("titleText", &P::titleText)
      .Add("changeBtn", &P::changeBtn)
      .Add("itemStudentList", &P::itemStudentList)
      .Add("itemUpgradeList", &P::itemUpgradeList)
      .Add("infoBtn", &P::infoBtn)
      .Add("missionParent", &P::missionParent);
}

void PageStudentPromote::Awake() {
  UIBase::Awake();
  // The listeners and the toast callback hold this Ref rather than a bare pointer and test it on
  // each call, so one that fires after the page is gone does nothing.
  engine::Ref<PageStudentPromote> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PageStudentPromote* page = self.Get()) page->Hide();
    });
  if (engine::Button* change = changeBtn.Get())
    change->onClick().AddListener([self] {
      if (PageStudentPromote* page = self.Get()) page->ChangeColor();
    });
  if (engine::Button* info = infoBtn.Get())
    info->onClick().AddListener([] {
      if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupHelpinfoSucessPercent>();
    });
  PromotePageParts::LoadMissionToast(missionParent ? missionParent.Get() : transform(),
                                     [self](ToastMessageMission* toast) {
                                       PageStudentPromote* page = self.Get();
                                       if (!page) return;
                                       page->missionUi = toast;
                                       // OnShowBefore may have run while missionUi was still
                                       // empty, so a page already on screen has to show the
                                       // mission here. A hidden page leaves it to its next show.
                                       if (page->gameObject()->activeInHierarchy()) page->ShowMission();
                                     });
}

void PageStudentPromote::Init(int index, std::shared_ptr<PromoteData> data,
                              std::vector<const Student_CategoryData*> grades) {
  disposables.Clear();
  idx = index;
  const Tables* tables = Tables::Instance();
  const Student_Promote* table = tables ? tables->GetTable<Student_Promote>() : nullptr;
  // The row belongs to the table, and the page only points at it. Null is a valid state from here
  // on: the title becomes empty and the entries get no help.
  tableData = table ? table->GetData(index) : nullptr;
  if (!tableData)
    engine::Log::Warning("PageStudentPromote: Student_Promote has no row {}; the title stays empty", index);
  promoteData = std::move(data);
  nextGrade = std::move(grades);
  RefreshItemStudentInfo();
  RefreshItemUpgrade();
  RefreshText();
  // Without an animator the page is shown before its opener's Init: the toast follows the room now.
  if (gameObject()->activeInHierarchy()) ShowMission();
}

void PageStudentPromote::RefreshItemStudentInfo() {
  // Only the row with index 1 turns the help on; a missing row counts as a room without it.
  const bool help = tableData && tableData->index() == HelpRoomIndex;
  PromotePageParts::SetStudentEntries(itemStudentList, nextGrade, changeIdx, help, "PageStudentPromote",
                                      "Student_Promote", idx);
}

void PageStudentPromote::RefreshItemUpgrade() {
  // The constant is both the kind of upgrade and its place in itemUpgradeList, so the list order
  // set in the template matters. A list too short for a place, or an empty entry in it, is
  // skipped.
  for (int type : {Config::PromoteLevelIndexTime, Config::PromoteLevelIndexPerson})
    if (type < static_cast<int>(itemUpgradeList.size()))
      if (ItemPromoteUpgrade* item = itemUpgradeList[static_cast<size_t>(type)].Get())
        item->Set(type, tableData, promoteData);
}

void PageStudentPromote::RefreshText() {
  if (engine::Text* title = titleText.Get())
    title->SetText(tableData ? LocalizeExtension::GetString(Config::Localize(), tableData->name()) : std::string());
  PromotePageParts::RefreshStudentTexts(itemStudentList);
}

void PageStudentPromote::ChangeColor() {
  // The new value is stored before the redraw because RefreshItemStudentInfo reads changeIdx. The
  // title and the upgrades do not depend on it.
  changeIdx = PromotePageParts::NextColor(changeIdx);
  RefreshItemStudentInfo();
}

void PageStudentPromote::ShowFocus(int index) { PromotePageParts::ShowFocus(itemStudentList, nextGrade, index); }

engine::Transform* PageStudentPromote::GetUpBtnTrans(int index) const {
  // With two upgrades, 0 and 1 can give a button, while -1 and 2 give null, so callers must expect
  // null.
  if (index < 0 || index >= static_cast<int>(itemUpgradeList.size())) return nullptr;
  const ItemPromoteUpgrade* item = itemUpgradeList[static_cast<size_t>(index)].Get();
  return item ? item->GetBtnTrans() : nullptr;
}

void PageStudentPromote::ShowMission() {
  const Mission_DataData* mission = PromotePageParts::ActiveMission(idx);
  if (ToastMessageMission* toast = missionUi.Get())
    toast->Init(mission, missionParent ? missionParent.Get() : transform());
}

void PageStudentPromote::OnShowBefore() {
  UIBase::OnShowBefore();
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Binding();
  ShowMission();
  GameRoot* root = GameRoot::GetInstance();
  // The flag keeps the page in the language list once, even if it is shown again before it was
  // disabled.
  if (root && !inLanguageList_) {
    root->UISystem().AddLocalizeRefresh(this);
    inLanguageList_ = true;
  }
}

void PageStudentPromote::OnHideBefore() {
  UIBase::OnHideBefore();
  PromotePageParts::FocusOut();
}

// Runs from OnDisable and again from OnDestroy, so each step has to bear a second call. The flag
// makes the second pass skip the language list; the other steps are simply repeated.
void PageStudentPromote::Release() {
  disposables.Clear();
  for (const auto& item : itemUpgradeList)
    if (ItemPromoteUpgrade* i = item.Get()) i->Dispose();
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Unbinding();
  GameRoot* root = GameRoot::GetInstance();
  if (root && inLanguageList_) root->UISystem().RemoveLocalizeRefresh(this);
  // Cleared even when there is no GameRoot, so that the next show registers the page again.
  inLanguageList_ = false;
  if (ToastMessageMission* toast = missionUi.Get()) toast->OnHideAfter();
}

void PageStudentPromote::OnDisable() {
  Release();
  UIBase::OnDisable();
}

void PageStudentPromote::OnDestroy() {
  Release();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
