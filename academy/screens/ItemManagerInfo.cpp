/*
 * Keeps one manager's cell in step with the player's data through subscriptions to the manager's
 * level and card count, the potion total and the open state of its class room. Set drops the old
 * subscriptions, picks the state, subscribes to what that state needs and draws the fixed parts.
 * The OnChange handlers then update the level, the card bar and the upgrade and unlock marks,
 * sharing needCard and needPotion as the price of the next step. Disabling the cell releases its
 * row and record, so Set must run again before it shows live data.
 */
#include "academy/screens/ItemManagerInfo.h"

#include <string>

#include "academy/economy/ManagerSystem.h"
#include "academy/screens/PopupManagerInfo.h"
#include "core/config/Config.h"
#include "core/tables/ClassTables.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "core/util/ProgressText.h"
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
#include "player/ClassData.h"
#include "player/ManagerData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/GameNotificationRegister.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemManagerInfo);
ENGINE_DEFINE_FIELDS(ItemManagerInfo) {
  using C = ItemManagerInfo;
  fields.Add("button", &C::button)
      .Add("nameText", &C::nameText)
      .Add("classIcon", &C::classIcon)
      .Add("classNameText", &C::classNameText)
      .Add("icon", &C::icon)
      .Add("iconGray", &C::iconGray)
      .Add("frameImage", &C::frameImage)
      .Add("unlockObj", &C::unlockObj)
      .Add("cardSlider", &C::cardSlider)
      .Add("cardSliderText", &C::cardSliderText)
      .Add("reddot", &C::reddot)
      .Add("levelObj", &C::levelObj)
      .Add("levelText", &C::levelText)
      .Add("openSliderUpObj", &C::openSliderUpObj)
      .Add("openSliderRoot", &C::openSliderRoot)
      .Add("openMaxLevelObj", &C::openMaxLevelObj)
      .Add("lockConditionText", &C::lockConditionText);
}

namespace {

std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

void SetSprite(engine::Image* image, const std::string& atlas, const std::string& key) {
  Config* config = Config::Instance();
  if (image && config) image->SetSprite(config->GetAtlasImg(atlas, key).get());
}

// Switches the whole game object of the part, not just the one component.
void ShowPart(engine::Component* part, bool on) {
  if (part) KrUtility::SetActiveCheck(part->gameObject(), on);
}

}  // namespace

void ItemManagerInfo::Awake() {
  engine::Ref<ItemManagerInfo> self(this);
  if (engine::Button* b = button.Get())
    b->onClick().AddListener([self] {
      if (ItemManagerInfo* cell = self.Get()) cell->OnClickBtn();
    });
}

// Registers the cell for language changes, which arrive at RefreshText; Release takes it off the
// list again.
void ItemManagerInfo::OnEnable() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().AddLocalizeRefresh(this);
}

// Runs on disable and again on destroy, so each step has to bear being repeated. Subscriptions end
// before the row and record are let go, so no handler is left listening for a manager the cell no
// longer shows.
void ItemManagerInfo::Release() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
  disposable.Clear();
  td = nullptr;
  userData.reset();
  if (GameNotificationRegister* dot = reddot.Get()) dot->RemoveRegist();
}

void ItemManagerInfo::OnDisable() { Release(); }
void ItemManagerInfo::OnDestroy() { Release(); }

void ItemManagerInfo::ChangeState(ManagerState state) {
  if (curState != state) curState = state;
}

// Binds the cell to a row. It can be called again on a cell in use, and the level subscription
// below does so when the manager is unlocked.
void ItemManagerInfo::Set(const Manager_InfoData* row) {
  // Without this, a cell given another row would still be written by the previous manager's count
  // and level.
  disposable.Clear();
  if (GameNotificationRegister* dot = reddot.Get()) dot->RemoveRegist();
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !row) return;
  // The fields every state writes: without them the cell cannot show its manager.
  if (!nameText || !icon || !iconGray || !cardSlider) {
    engine::Log::Warning("ItemManagerInfo: the cell of manager {} misses a field of its template (name, icons or card bar)",
                         row->index());
    // A cell that cannot be filled is hidden instead of showing the contents of its template.
    gameObject()->SetActive(false);
    return;
  }
  Index = row->index();
  if (GameNotificationRegister* dot = reddot.Get()) dot->Init(-1, Index);
  userData = root->ManagerSystem().GetManagerData(Index);
  td = row;
  if (!userData) {
    engine::Log::Warning("ItemManagerInfo: no record for manager {}", Index);
    gameObject()->SetActive(false);
    return;
  }
  engine::Ref<ItemManagerInfo> self(this);
  // Below level 1 the manager is not unlocked yet: its cell is Lock or UnLock, depending on the
  // class room. From level 1 on it is Open.
  if (userData->level.Value() < 1) {
    const StageData* stage = root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
    // The room is looked up only for a positive class index. With no room to wait for, the manager
    // counts as UnLock at once.
    const std::shared_ptr<ClassData> room = td->class_index() > 0 && stage ? stage->GetClassData(td->class_index()) : nullptr;
    if (room) {
      room->isOpen
          .Subscribe([self](const bool& open) {
            ItemManagerInfo* cell = self.Get();
            if (!cell) return;
            if (open) {
              cell->ChangeState(ManagerState::UnLock);
            } else {
              cell->ChangeState(ManagerState::Lock);
              cell->WriteLockCondition();
            }
          })
          .AddTo(disposable);
    } else {
      ChangeState(ManagerState::UnLock);
    }
    // The level-0 row's cards: the bar runs against the unlock price.
    const Manager_UpgradeData* unlock = root->ManagerSystem().GetManagerUpTd(Index, 0);
    // A missing row gives a price of 0 here, while OnChangeLevel uses -1 for it to mark the top
    // level.
    needCard = unlock ? unlock->need_card() : 0;
    needPotion = unlock ? unlock->need_potion() : 0;
    SetCardBar(userData->count.Value(), needCard);
    KrUtility::SetActiveCheck(openSliderRoot.Get(), true);
    KrUtility::SetActiveCheck(openMaxLevelObj.Get(), false);
    // Reaching level 1 runs Set again, which moves the cell to Open with its own subscriptions; a
    // report of level 0 is ignored. Set clears the group that holds this very subscription, so the
    // lambda must not use anything after that call.
    userData->level.Subscribe([self](const int& level) {
      ItemManagerInfo* cell = self.Get();
      if (cell && level > 0) cell->Set(cell->td);
    }).AddTo(disposable);
  } else {
    ChangeState(ManagerState::Open);
    userData->level.Subscribe([self](const int& level) {
      if (ItemManagerInfo* cell = self.Get()) cell->OnChangeLevel(level);
    }).AddTo(disposable);
    // Only an open cell follows the potions, since the unlock mark depends on cards alone.
    root->UserData().Potion.Subscribe([self](const int& potion) {
      if (ItemManagerInfo* cell = self.Get()) cell->OnChangePotion(potion);
    }).AddTo(disposable);
  }
  // Comes after the state is chosen, because portrait, class icon and lock line all follow
  // curState.
  SetBaseInfo();
  // Subscribed last: OnChangeCount reads the state, the prices and the bar's maximum, which the
  // steps above prepare.
  userData->count.Subscribe([self](const int& count) {
    if (ItemManagerInfo* cell = self.Get()) cell->OnChangeCount(count);
  }).AddTo(disposable);
}

// Names the class whose room must open first. If the class row is not found, the sentence is built
// with an empty name.
void ItemManagerInfo::WriteLockCondition() {
  const Tables* tables = Tables::Instance();
  const Class_Info* classes = tables ? tables->GetTable<Class_Info>() : nullptr;
  const Class_InfoData* row = classes && td ? classes->GetData(td->class_index()) : nullptr;
  if (engine::Text* t = lockConditionText.Get())
    t->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_content_page_lock_require",
                                            row ? Localized(row->class_name()) : std::string()));
}

void ItemManagerInfo::SetBaseInfo() {
  if (!td) return;
  // UnLock and Lock share the gray portrait and the padlock icon; only Open shows the colored
  // portrait and the class icon.
  const bool open = curState == ManagerState::Open;
  if (engine::Text* t = nameText.Get()) t->SetText(Localized(td->name()));
  if (engine::Text* t = classNameText.Get())
    t->SetText(Localized(engine::CompositeFormatter::Format("str_class_name_{0}", td->class_index())));
  ShowPart(icon.Get(), open);
  ShowPart(iconGray.Get(), !open);
  // The level badge disappears at the top: with a max_level of 10 it shows at level 9 and is
  // hidden at 10.
  KrUtility::SetActiveCheck(levelObj.Get(), open && userData && userData->level.Value() < td->max_level());
  // Grades are padded to two digits, so grade 3 uses "Common_Frame_ManagerFrame03".
  SetSprite(frameImage.Get(), "common", engine::CompositeFormatter::Format("Common_Frame_ManagerFrame{0:00}", td->grade()));
  if (open) {
    SetSprite(icon.Get(), "icon_stage", td->icon());
    SetSprite(classIcon.Get(), "dynamic", engine::CompositeFormatter::Format("Dynamic_Manage_Icon_Class{0}", td->class_index()));
  } else {
    SetSprite(iconGray.Get(), "icon_stage", td->icon());
    SetSprite(classIcon.Get(), "dynamic", "Dynamic_Icon_Lock_Solid");
  }
  KrUtility::SetActiveCheck(lockConditionText ? lockConditionText->gameObject() : nullptr, curState == ManagerState::Lock);
}

// SetBaseInfo shows or hides the lock line but does not write it, so a language change has to
// rewrite that sentence here. The index test matches Set, where only a manager with a class room
// can become Lock.
void ItemManagerInfo::RefreshText() {
  SetBaseInfo();
  if (curState == ManagerState::Lock && td && td->class_index() > 0) WriteLockCondition();
}

// The maximum is set before the value, so that a slider that limits its value to its range
// measures the count against the new need, not the old one.
void ItemManagerInfo::SetCardBar(int count, int need) {
  if (engine::Slider* bar = cardSlider.Get()) {
    bar->SetMaxValue(static_cast<float>(need));
    bar->SetValue(static_cast<float>(count));
  }
  if (ProgressText* text = cardSliderText.Get()) text->SetValue(count, need, false, "/", "");
}

// The upgrade row of a level holds the price of leaving it: the row of level 0 is the unlock
// price, and at level 3 the row of level 3 gives the cost of reaching level 4.
void ItemManagerInfo::OnChangeLevel(int level) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  if (engine::Text* t = levelText.Get()) t->SetText(std::to_string(level));
  const Manager_UpgradeData* row = root->ManagerSystem().GetManagerUpTd(Index, level);
  needCard = row ? row->need_card() : -1;
  needPotion = row ? row->need_potion() : 0;
  // Negative means no further level, either because the row is missing or because its need_card is
  // below 0. The card bar then gives way to the maximum mark.
  if (needCard < 0) {
    KrUtility::SetActiveCheck(openSliderRoot.Get(), false);
    KrUtility::SetActiveCheck(openMaxLevelObj.Get(), true);
    KrUtility::SetActiveCheck(levelObj.Get(), false);
  } else {
    KrUtility::SetActiveCheck(openSliderRoot.Get(), true);
    KrUtility::SetActiveCheck(openMaxLevelObj.Get(), false);
    KrUtility::SetActiveCheck(levelObj.Get(), curState == ManagerState::Open);
    SetCardBar(userData->count.Value(), needCard);
  }
  // Price and bar have both just changed, so the upgrade mark is judged again with the current
  // potion total.
  OnChangePotion(root->UserData().Potion.Value());
}

// Moves the bar and judges both marks. For an open manager with a price of 20 cards and 400
// potions, 20 cards and 500 potions show the upgrade mark, while 19 cards or 399 potions hide it.
void ItemManagerInfo::OnChangeCount(int count) {
  GameRoot* root = GameRoot::GetInstance();
  engine::Slider* bar = cardSlider.Get();
  if (!root || !bar) return;
  bar->SetValue(static_cast<float>(count));
  // The need is read back from the bar, so that text and fill always refer to the same maximum.
  if (ProgressText* text = cardSliderText.Get())
    text->SetValue(count, static_cast<int>(bar->maxValue()), false, "/", "");
  const bool full = bar->value() >= bar->maxValue();
  // The needCard test matters at the top level: OnChangeLevel leaves the bar's old maximum in
  // place there, so the bar may still count as full.
  KrUtility::SetActiveCheck(openSliderUpObj.Get(), curState == ManagerState::Open && full && needCard >= 0 &&
                                                       root->UserData().Potion.Value() >= needPotion);
  // Enough cards are all this mark asks for; the potion price is not checked.
  KrUtility::SetActiveCheck(unlockObj.Get(), curState == ManagerState::UnLock && full);
}

// Repeats the upgrade test of OnChangeCount with the new potion total. The unlock mark is left
// alone because potions do not affect it.
void ItemManagerInfo::OnChangePotion(int potion) {
  engine::Slider* bar = cardSlider.Get();
  const bool full = bar && bar->value() >= bar->maxValue();
  // The row's own price: the trophy's discount is the information popup's.
  KrUtility::SetActiveCheck(openSliderUpObj.Get(),
                            curState == ManagerState::Open && full && needCard >= 0 && potion >= needPotion);
}

// An UnLock cell opens the popup as well; only Lock ignores the tap. The Index test covers a cell
// that was never bound to a row.
void ItemManagerInfo::OnClickBtn() {
  if (curState == ManagerState::Lock) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root || Index < 0) return;
  // The popup gets its own copy of the index, so its setup does not depend on the cell still being
  // there.
  const int idx = Index;
  engine::Ref<ItemManagerInfo> self(this);
  root->UISystem().OpenUI<PopupManagerInfo>([idx](PopupManagerInfo* popup) { popup->Init(idx); },
                                            [self] {
                                              // The cell may be gone by the time the popup closes;
                                              // then nobody is notified.
                                              if (ItemManagerInfo* cell = self.Get()) cell->OnClosePopupManagerInfo.OnNext();
                                            });
}

}  // namespace Kestrune
