/*
 * Shows a whole promotion field on one page, with a row per lane, the last lane's grades and a
 * single upgrade that covers all lanes. Init copies the lanes and takes the grades from the last
 * one; the refresh methods then read only that copy, and ShownExamRows limits them to rows that
 * have a lane. An exam row has to get its lane through Set before its value and name are filled,
 * since it looks its name up by the stored index. The toast, the language list and the currency
 * bar are attached on show and let go in Release.
 */
#include "academy/screens/PageStudentPromoteField.h"

#include <algorithm>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/ItemPromoteUpgrade.h"
#include "academy/screens/ItemStudentInfo.h"
#include "academy/screens/PopupHelpinfoSucessPercent.h"
#include "academy/screens/PromotePageParts.h"
#include "academy/screens/UISuccessRate.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/ClassData.h"
#include "progression/ToastMessageMission.h"
#include "ui/HUDMaterial.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageStudentPromoteField);
ENGINE_DEFINE_FIELDS(PageStudentPromoteField::ItemPromoteExam) {
  using E = PageStudentPromoteField::ItemPromoteExam;
  fields.Add("root", &E::root)
      .Add("iconImage", &E::iconImage)
      .Add("nameText", &E::nameText)
      .Add("successList", &E::successList);
}
ENGINE_DEFINE_FIELDS(PageStudentPromoteField) {
  using P = PageStudentPromoteField;
  fields.Add("popupCloseBtn", &P::popupCloseBtn)
      .Add("hudMaterial", &P::hudMaterial)
      .Add("titleText", &P::titleText)
      .Add("changeBtn", &P::changeBtn)
      .Add("itemExamList", &P::itemExamList)
      .Add("itemStudentList", &P::itemStudentList)
      .Add("itemUpgradeList", &P::itemUpgradeList)
      .Add("infoBtn", &P::infoBtn)
      .Add("missionParent", &P::missionParent);
}

// ---- Exam rows

void PageStudentPromoteField::ItemPromoteExam::Set(int idx) {
  // The index is kept because RefreshText looks the name up again whenever the language changes.
  index = idx;
  for (const auto& widget : successList)
    if (UISuccessRate* rate = widget.Get()) rate->InitPromote();
}

void PageStudentPromoteField::ItemPromoteExam::SetValue(int value, int idx) {
  // Here idx is a place in successList, not a lane's index as in Set. A place the row does not
  // have is ignored.
  if (idx < 0 || idx >= static_cast<int>(successList.size())) return;
  if (UISuccessRate* rate = successList[static_cast<size_t>(idx)].Get()) rate->ChangeValue(value);
}

void PageStudentPromoteField::ItemPromoteExam::RefreshText() {
  engine::Text* text = nameText.Get();
  if (!text) return;
  const Tables* tables = Tables::Instance();
  const Student_Promote* table = tables ? tables->GetTable<Student_Promote>() : nullptr;
  const Student_PromoteData* row = table ? table->GetData(index) : nullptr;
  // A missing table or row clears the name, so a reused row cannot keep the previous lane's name.
  text->SetText(row ? LocalizeExtension::GetString(Config::Localize(), row->name()) : std::string());
}

// ---- Page

void PageStudentPromoteField::Awake() {
  UIBase::Awake();
  // Each callback gets a Ref and tests it first, so a click or a toast that comes after the page
  // is destroyed is dropped.
  engine::Ref<PageStudentPromoteField> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PageStudentPromoteField* page = self.Get()) page->Hide();
    });
  if (engine::Button* change = changeBtn.Get())
    change->onClick().AddListener([self] {
      if (PageStudentPromoteField* page = self.Get()) page->ChangeColor();
    });
  if (engine::Button* info = infoBtn.Get())
    info->onClick().AddListener([] {
      if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().OpenUI<PopupHelpinfoSucessPercent>();
    });
  PromotePageParts::LoadMissionToast(missionParent ? missionParent.Get() : transform(),
                                     [self](ToastMessageMission* toast) {
                                       PageStudentPromoteField* page = self.Get();
                                       if (!page) return;
                                       page->missionUi = toast;
                                       // If the page was shown before the toast arrived,
                                       // OnShowBefore had no toast to fill, so it is filled now.
                                       if (page->gameObject()->activeInHierarchy()) page->ShowMission();
                                     });
}

void PageStudentPromoteField::Init(int index, const std::vector<PromoteInfo>& lanes) {
  disposables.Clear();
  promoteData = lanes;
  uiIndex = index;
  // back() is not allowed on an empty vector, so a field without lanes gets an empty grade list
  // instead.
  nextGrade = lanes.empty() ? std::vector<const Student_CategoryData*>{} : lanes.back().nextGrade;
  // Too many lanes is only warned about. The extra lanes still count elsewhere: they join the
  // upgrade, can give the mission, and the last of them still supplies the grades.
  if (lanes.size() > itemExamList.size())
    engine::Log::Warning(
        "PageStudentPromoteField: field page {} has {} lanes, the page has {} exam rows; the rest are not shown", index,
        lanes.size(), itemExamList.size());
  RefreshItemStudentInfo();
  RefreshItemUpgrade();
  RefreshText();
  // Without an animator the page is shown before its opener's Init: the toast follows the room now.
  if (gameObject()->activeInHierarchy()) ShowMission();
}

// With 4 rows and 3 lanes this gives 3, with 2 rows and 3 lanes it gives 2. Both lists can be
// indexed below the result.
size_t PageStudentPromoteField::ShownExamRows() const { return std::min(itemExamList.size(), promoteData.size()); }

void PageStudentPromoteField::RefreshItemStudentInfo() {
  const size_t rows = ShownExamRows();
  // The loop covers all rows, not just those with a lane, so that rows left over from a field with
  // more lanes are hidden again.
  for (size_t i = 0; i < itemExamList.size(); ++i) {
    KrUtility::SetActiveCheck(itemExamList[i].root, i < rows);
    if (i < rows) itemExamList[i].Set(promoteData[i].Index);
  }
  // Without lanes -1 is passed on as the row index, because back() must not be called on an empty
  // list.
  const int lastIndex = promoteData.empty() ? -1 : promoteData.back().Index;
  PromotePageParts::SetStudentEntries(itemStudentList, nextGrade, changeIdx, false, "PageStudentPromoteField",
                                      "Student_Promote", lastIndex);
  // The test below compares with the number of lanes, not of rows. With 3 lanes and 3 rows, rows 0
  // and 1 get a value and row 2 does not; with 3 lanes and 2 rows both rows get one, as neither
  // holds the last lane.
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // Every lane but the last shows its own chance; the last lane's chances are the grades' own, on the entries.
  for (size_t i = 0; i < rows; ++i)
    if (i + 1 < promoteData.size())
      itemExamList[i].SetValue(root->StageSupportManager().GetPromoteFieldPercent(promoteData[i].Index), 0);
}

void PageStudentPromoteField::RefreshItemUpgrade() {
  std::vector<std::shared_ptr<PromoteData>> records;
  // One record per lane, in lane order, so that the one upgrade item is given all lanes at once.
  for (const PromoteInfo& lane : promoteData) records.push_back(lane.GetData());
  if (!itemUpgradeList.empty())
    if (ItemPromoteUpgrade* item = itemUpgradeList.front().Get()) item->Set(Config::PromoteLevelIndexTime, records);
}

void PageStudentPromoteField::RefreshText() {
  // The page number goes into the text key padded to two digits: uiIndex 3 asks for
  // str_student_promote_field_03.
  if (engine::Text* title = titleText.Get())
    title->SetText(
        LocalizeExtension::GetString(Config::Localize(), engine::CompositeFormatter::Format(TitleFormat, uiIndex)));
  // Hidden rows are left out because their index may still be that of an earlier field's lane.
  for (size_t i = 0; i < ShownExamRows(); ++i) itemExamList[i].RefreshText();
  PromotePageParts::RefreshStudentTexts(itemStudentList);
}

void PageStudentPromoteField::ChangeColor() {
  changeIdx = PromotePageParts::NextColor(changeIdx);
  // This redraw also sets the exam rows and their chances again, since they share the method with
  // the grade entries.
  RefreshItemStudentInfo();
}

void PageStudentPromoteField::ShowFocus(int index) { PromotePageParts::ShowFocus(itemStudentList, nextGrade, index); }

engine::Transform* PageStudentPromoteField::GetUpBtnTrans(int index) const {
  if (index < 0 || index >= static_cast<int>(itemUpgradeList.size())) return nullptr;
  const ItemPromoteUpgrade* item = itemUpgradeList[static_cast<size_t>(index)].Get();
  return item ? item->GetBtnTrans() : nullptr;
}

void PageStudentPromoteField::ShowMission() {
  // The first lane with a mission gives the toast.
  const Mission_DataData* mission = nullptr;
  // The assignment inside the condition is intended. If no lane has a mission, or there are no
  // lanes, mission ends as null and is passed on like that.
  for (const PromoteInfo& lane : promoteData)
    if ((mission = PromotePageParts::ActiveMission(lane.Index))) break;
  if (ToastMessageMission* toast = missionUi.Get())
    toast->Init(mission, missionParent ? missionParent.Get() : transform());
}

void PageStudentPromoteField::OnShowBefore() {
  UIBase::OnShowBefore();
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Binding();
  ShowMission();
  GameRoot* root = GameRoot::GetInstance();
  // A second show without a disable in between must not add the page to the language list twice.
  if (root && !inLanguageList_) {
    root->UISystem().AddLocalizeRefresh(this);
    inLanguageList_ = true;
  }
}

void PageStudentPromoteField::OnHideBefore() {
  UIBase::OnHideBefore();
  // Focus is let go as soon as hiding begins; the rest of the clean-up waits for OnDisable.
  PromotePageParts::FocusOut();
}

// OnDestroy calls this again after OnDisable, so the steps must allow repetition. Only the
// language list is guarded by a flag.
void PageStudentPromoteField::Release() {
  disposables.Clear();
  for (const auto& item : itemUpgradeList)
    if (ItemPromoteUpgrade* i = item.Get()) i->Dispose();
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Unbinding();
  GameRoot* root = GameRoot::GetInstance();
  if (root && inLanguageList_) root->UISystem().RemoveLocalizeRefresh(this);
  inLanguageList_ = false;
  if (ToastMessageMission* toast = missionUi.Get()) toast->OnHideAfter();
}

void PageStudentPromoteField::OnDisable() {
  Release();
  UIBase::OnDisable();
}

void PageStudentPromoteField::OnDestroy() {
  Release();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
