/*
 * Shows the student categories of one stage and works out whether the stage is complete.
 * OnShowBefore picks the stage and calls Refresh, which fills the items and then subscribes to
 * whatever could still change the complete mark. Those subscriptions call Refresh again with the
 * same stage, so the page rebuilds itself while open. Release ends the subscriptions and the
 * language registration.
 */
#include "academy/screens/PageStudent.h"

#include <string>

#include "academy/screens/ItemStudent.h"
#include "academy/screens/StudentCollectionShared.h"
#include "core/config/Config.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "tutorial/TutorialRegister.h"
#include "tutorial/TutorialSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDMaterial.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageStudent);
ENGINE_DEFINE_FIELDS(PageStudent) {
  fields.Add("hudMaterial", &PageStudent::hudMaterial)
      .Add("stageIcon", &PageStudent::stageIcon)
      .Add("stageText", &PageStudent::stageText)
      .Add("studentList", &PageStudent::studentList)
      .Add("completeObj", &PageStudent::completeObj);
}

void PageStudent::OnShowBefore() {
  FullScreenUI::OnShowBefore();
  GameRoot* root = GameRoot::GetInstance();
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Binding();
  // The flag keeps a repeated show without a disable in between from registering the page twice.
  if (root && !inLanguageList_) {
    root->UISystem().AddLocalizeRefresh(this);
    inLanguageList_ = true;
  }
  disposables.Clear();
  const StageData* stage = StudentCollection::CurrentStage();
  Refresh(stage ? stage->StageIdx : 1);
  // Opening the page turns the new student notification off.
  if (root)
    if (auto entry = root->GameNotification().GetData(GameNotificationSystem::NotificationCategory::GetNewStudent, -1, -1))
      entry->on.SetValue(false);
}

// The stage is stored first because RefreshText and the later refresh callbacks read openedStage,
// not the argument.
void PageStudent::Refresh(int stage) {
  openedStage = stage;
  std::vector<const Student_CategoryData*> categories;
  const Tables* tables = Tables::Instance();
  if (const auto* table = tables ? tables->GetTable<Student_Category>() : nullptr)
    for (const auto& row : table->DataList())
      if (row->stage() == stage && row->change_location_type() != -1) categories.push_back(row.get());
  const int count = static_cast<int>(categories.size());
  // The item list only grows. When a stage has fewer categories than there are items, the loop
  // below hides the surplus.
  if (static_cast<int>(studentList.size()) < count) ProjectUtility::CheckItemSize(studentList, count);

  if (Config* config = Config::Instance())
    if (engine::Image* icon = stageIcon.Get())
      icon->SetSprite(config->GetIconImg(engine::CompositeFormatter::Format("Icon_Stage_Thumbnail_{0:D2}", stage)).get());
  RefreshText();

  GameRoot* root = GameRoot::GetInstance();
  const bool tutorialTarget = root && !root->TutorialSystem().IsClearTuto(6);
  for (size_t i = 0; i < studentList.size(); ++i) {
    ItemStudent* item = studentList[i].Get();
    if (!item) continue;
    const bool shown = static_cast<int>(i) < count;
    KrUtility::SetActiveCheck(item->gameObject(), shown);
    if (!shown) continue;
    item->Set(*categories[i]);
    // Items survive from one refresh to the next, so the component check keeps the tutorial target
    // from being added twice.
    if (categories[i]->index() == 4 && tutorialTarget && !item->GetComponent<TutorialRegister>())
      item->gameObject()->AddComponent<TutorialRegister>()->AddData(TutorialIdent::ItemStudent);
  }

  // The complete mark: every category found and every one of its rewards claimed. A category found or a claim
  // made refreshes the page.
  completeDispose_.Clear();
  StageData* data = StudentCollection::CurrentStage();
  engine::Ref<PageStudent> self(this);
  auto again = [self] {
    if (PageStudent* page = self.Get()) page->Refresh(page->openedStage);
  };
  // Without stage data the mark stays off; otherwise it starts on and any missing record or
  // unclaimed reward clears it.
  bool complete = data != nullptr;
  for (const Student_CategoryData* category : categories) {
    // The walk stops at the first category without a record and waits for that key alone. If the
    // second of three is missing, the page watches the first one's rewards and the second one's
    // arrival; the third is looked at in the refresh that follows.
    std::shared_ptr<StudentLevelData> record = StudentCollection::Record(category->index());
    if (!record) {
      if (data) {
        const int key = category->index();
        data->StudentDataDict.ObserveAdd()
            .Subscribe([again, key](const auto& added) {
              if (added.key == key) again();
            })
            .AddTo(completeDispose_);
      }
      complete = false;
      break;
    }
    record->rewardList.ObserveCountChanged().Subscribe([again](int) { again(); }).AddTo(completeDispose_);
    // One unclaimed level is enough to clear the mark, but the loop goes on so that the remaining
    // records are watched too.
    for (const Student_Upgrade_RewardData* row : StudentCollection::RewardRows(category->index()))
      if (!record->rewardList.Contains(row->level())) complete = false;
  }
  KrUtility::SetActiveCheck(completeObj.Get(), complete);
}

void PageStudent::RefreshText() {
  if (engine::Text* t = stageText.Get()) t->SetText(ProjectUtility::GetStageName(openedStage));
}

// Called on disable and on destroy, so the language list is left only while the flag is set.
void PageStudent::Release() {
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Unbinding();
  disposables.Clear();
  completeDispose_.Clear();
  if (inLanguageList_)
    if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
  inLanguageList_ = false;
}

void PageStudent::OnDisable() {
  Release();
  FullScreenUI::OnDisable();
}

void PageStudent::OnDestroy() {
  Release();
  FullScreenUI::OnDestroy();
}

}  // namespace Kestrune
