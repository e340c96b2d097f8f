/*
 * Shows one student category as locked or open, depending on whether the player holds a record for
 * it. `Set` picks the state: an open row goes straight to `InitOpen`, while a locked one watches
 * the current stage's student dictionary until its own record is added and then opens itself.
 * After that, changes of the record's exp and claimed rewards redraw the bar and the complete
 * mark. `openDispose` holds the wait for the record and `disposable` the subscriptions to it.
 * Disabling the row drops both, so it needs a new `Set` before it shows live data again.
 */
#include "academy/screens/ItemStudent.h"

#include "academy/screens/PopupStudentInfo.h"
#include "academy/screens/StudentCollectionShared.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/StudentTables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/StageData.h"
#include "player/StudentLevelData.h"
#include "ui/GameNotificationMultiRegister.h"
#include "ui/GameNotificationSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemStudent);
// Only the scene references are registered; `Index`, `userData` and `td` are filled at run time by
// `Set`.
ENGINE_DEFINE_FIELDS(ItemStudent) {
  fields.Add("btn", &ItemStudent::btn)
      .Add("nameText", &ItemStudent::nameText)
      .Add("iconImage", &ItemStudent::iconImage)
      .Add("expSlider", &ItemStudent::expSlider)
      .Add("expSliderText", &ItemStudent::expSliderText)
      .Add("completeObj", &ItemStudent::completeObj)
      .Add("reddot", &ItemStudent::reddot)
      .Add("openObj", &ItemStudent::openObj)
      .Add("lockObj", &ItemStudent::lockObj);
}

namespace {
std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }
}  // namespace

void ItemStudent::Awake() {
  // The listener holds a `Ref` instead of `this`, so a click after the row is gone finds null and
  // does nothing.
  engine::Ref<ItemStudent> self(this);
  if (engine::Button* b = btn.Get())
    b->onClick().AddListener([self] {
      if (ItemStudent* item = self.Get()) item->OnClickBtn();
    });
}

void ItemStudent::Set(const Student_CategoryData& tableData) {
  // A row can be set again for another category; without this the previous record would keep
  // writing into it.
  disposable.Clear();
  GameRoot* root = GameRoot::GetInstance();
  // `Set` may run several times between two releases, and the flag keeps the row from entering the
  // language list twice.
  if (root && !inLanguageList_) {
    root->UISystem().AddLocalizeRefresh(this);
    inLanguageList_ = true;
  }
  Index = tableData.index();
  // A null record means the student is not found yet, and that alone decides between locked and
  // open.
  userData = StudentCollection::Record(Index);
  td = &tableData;
  KrUtility::SetActiveCheck(lockObj.Get(), !userData);
  KrUtility::SetActiveCheck(openObj.Get(), userData != nullptr);
  if (userData) {
    InitOpen();
  } else {
    if (engine::Button* b = btn.Get()) b->SetInteractable(false);
    openDispose.Clear();
    if (GameNotificationMultiRegister* dot = reddot.Get()) KrUtility::SetActiveCheck(dot->gameObject(), false);
    if (StageData* stage = StudentCollection::CurrentStage()) {
      engine::Ref<ItemStudent> self(this);
      stage->StudentDataDict.ObserveAdd()
          .Subscribe([self](const auto& added) {
            ItemStudent* item = self.Get();
            // The dictionary reports additions of all categories: with `Index` 3, an added key 5
            // is ignored and key 3 opens the row.
            if (!item || added.key != item->Index) return;
            item->userData = added.value;
            KrUtility::SetActiveCheck(item->openObj.Get(), true);
            KrUtility::SetActiveCheck(item->lockObj.Get(), false);
            item->InitOpen();
            // The row is open now, so the wait ends with the first match.
            item->openDispose.Clear();
          })
          .AddTo(openDispose);
    }
  }
  if (engine::Text* t = nameText.Get()) t->SetText(Localized(tableData.name()));
  if (Config* config = Config::Instance())
    if (engine::Image* icon = iconImage.Get())
      icon->SetSprite(config->GetAtlasImg("icon_stage", engine::CompositeFormatter::Format(IconFormat, Index)).get());
}

void ItemStudent::InitOpen() {
  if (engine::Button* b = btn.Get()) b->SetInteractable(true);
  // Starting from an empty group keeps a second call from subscribing twice to the same record.
  disposable.Clear();
  if (!userData) return;
  GameRoot* root = GameRoot::GetInstance();
  if (root) root->GameNotification().AddStudentNoti(*userData);
  if (GameNotificationMultiRegister* dot = reddot.Get()) {
    KrUtility::SetActiveCheck(dot->gameObject(), true);
    dot->Init(GameNotificationSystem::NotificationCategory::StudentLevelRewardEach, -1, Index);
  }
  engine::Ref<ItemStudent> self(this);
  userData->exp
      .Subscribe([self](const int& exp) {
        if (ItemStudent* item = self.Get()) item->OnChangeExp(exp);
      })
      .AddTo(disposable);
  // Without reward rows the test in `OnChangeReward` is 0 >= 0, which is true, so the bar stays
  // hidden.
  if (StudentCollection::RewardRows(Index).empty())
    engine::Log::Warning("ItemStudent: Student_Upgrade_Reward has no row for category {}; it counts as complete", Index);
  userData->rewardList.ObserveCountChanged()
      .Subscribe([self](int count) {
        if (ItemStudent* item = self.Get()) item->OnChangeReward(count);
      })
      .AddTo(disposable);
  // The subscription covers later changes of the count; this call sets the bar and the mark for
  // the rewards already claimed.
  OnChangeReward(userData->rewardList.Count());
}

// Compares claimed rewards with the category's reward rows: with 5 rows, 4 claims keep the bar,
// and the fifth swaps it for the complete mark.
void ItemStudent::OnChangeReward(int count) {
  const int rows = static_cast<int>(StudentCollection::RewardRows(Index).size());
  IsComplete = count >= rows;
  if (engine::Slider* slider = expSlider.Get()) KrUtility::SetActiveCheck(slider->gameObject(), !IsComplete);
  KrUtility::SetActiveCheck(completeObj.Get(), IsComplete);
}

void ItemStudent::OnChangeExp(int exp) {
  // The upper end depends on the exp itself, so it is looked up again on each change and set
  // before the value. Exp 7 with an upper end of 10 reads "7/10".
  const int top = StudentCollection::ExpMax(Index, exp);
  if (engine::Slider* slider = expSlider.Get()) {
    slider->SetMaxValue(static_cast<float>(top));
    slider->SetValue(static_cast<float>(exp));
  }
  if (engine::Text* t = expSliderText.Get()) t->SetText(engine::CompositeFormatter::Format("{0:0}/{1:0}", exp, top));
}

void ItemStudent::RefreshExpSlider() {
  if (userData) OnChangeExp(userData->exp.Value());
}

void ItemStudent::OnClickBtn() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !td) return;
  // The popup callback captures the index by value and looks the table row up again, so it doesn't
  // depend on this row still existing.
  const int index = Index;
  root->UISystem().OpenUI<PopupStudentInfo>([index](PopupStudentInfo* popup) {
    if (popup) popup->Init(StudentCollection::CategoryRow(index));
  });
}

void ItemStudent::RefreshText() {
  if (userData && td)
    if (engine::Text* t = nameText.Get()) t->SetText(Localized(td->name()));
}

// Runs on disable and again on destroy; the flag and the emptied members make the second run
// harmless. With `td` null, clicks and language refreshes do nothing until the next `Set`.
void ItemStudent::Release() {
  if (inLanguageList_)
    if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
  inLanguageList_ = false;
  disposable.Clear();
  td = nullptr;
  userData.reset();
  openDispose.Clear();
}

void ItemStudent::OnDisable() { Release(); }

void ItemStudent::OnDestroy() { Release(); }

}  // namespace Kestrune
