/*
 * Shows one manager slot and keeps it in step with the player's record. `Init` binds the slot to a
 * manager and subscribes to the level and card count of its record. A change of either runs
 * `SetState()`, which works out the state, passes it to `SetState(ManagerState)` for the buttons
 * and the red dot, and calls `SetOpenState` for a hired manager. `Clear` drops the subscriptions
 * and the dot on disable and destroy, so a slot that was disabled needs `Init` again to follow its
 * record.
 */
#include "academy/screens/ItemClassManager.h"

#include <string>

#include "academy/economy/ManagerSystem.h"
#include "academy/screens/PopupManagerInfo.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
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
#include "player/ManagerData.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/GameNotificationRegister.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemClassManager);
ENGINE_DEFINE_FIELDS(ItemClassManager) {
  fields.Add("iconImage", &ItemClassManager::iconImage)
      .Add("lockBtn", &ItemClassManager::lockBtn)
      .Add("tutoLockBtn", &ItemClassManager::tutoLockBtn)
      .Add("unlockBtn", &ItemClassManager::unlockBtn)
      .Add("upNormalBtn", &ItemClassManager::upNormalBtn)
      .Add("upNormalCountText", &ItemClassManager::upNormalCountText)
      .Add("upNormalGradeIcon", &ItemClassManager::upNormalGradeIcon)
      .Add("upNormalLevelText", &ItemClassManager::upNormalLevelText)
      .Add("upNormalInfoRoot", &ItemClassManager::upNormalInfoRoot)
      .Add("upEnableBtn", &ItemClassManager::upEnableBtn)
      .Add("upEnableCountText", &ItemClassManager::upEnableCountText)
      .Add("upEnableGradeIcon", &ItemClassManager::upEnableGradeIcon)
      .Add("upEnableLevelText", &ItemClassManager::upEnableLevelText)
      .Add("reddot", &ItemClassManager::reddot);
}

namespace {

constexpr int kManagerTutorial = 9;

void SetText(const engine::Ref<engine::Text>& text, std::string value) {
  if (engine::Text* t = text.Get()) t->SetText(std::move(value));
}

// Without a config, an image or a sprite of that name the picture stays as it was.
void SetSprite(const engine::Ref<engine::Image>& image, const std::string& atlas, const std::string& key) {
  Config* config = Config::Instance();
  engine::Image* target = image.Get();
  if (!config || !target) return;
  if (auto sprite = config->GetAtlasImg(atlas, key)) target->SetSprite(sprite.get());
}

}  // namespace

void ItemClassManager::Awake() {
  // The listeners hold a `Ref` and look the component up at each tap, so a tap does nothing once
  // it is gone.
  engine::Ref<ItemClassManager> self(this);
  for (engine::Button* button : {lockBtn.Get(), tutoLockBtn.Get(), unlockBtn.Get(), upNormalBtn.Get(), upEnableBtn.Get()})
    if (button)
      button->onClick().AddListener([self] {
        if (ItemClassManager* item = self.Get()) item->OnClick();
      });
}

void ItemClassManager::Init(int idx) {
  // The slot can be given another manager; without this, changes of the former one would go on
  // redrawing it.
  disposables.Clear();
  if (GameNotificationRegister* dot = reddot.Get()) dot->RemoveRegist();
  // Set ahead of the early returns below, because `OnClick` needs nothing but this index.
  index = idx;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  userData = root->ManagerSystem().GetManagerData(idx);
  infoTd = root->ManagerSystem().GetManagerInfoTd(idx);
  const TutorialSystem& tutorial = root->TutorialSystem();
  // Passes when the tutorial is cleared or is the one running now. `tutoLockBtn` is not among the
  // buttons hidden here.
  if (!tutorial.IsClearTuto(kManagerTutorial) && tutorial.GetActiveTutorialKey() != kManagerTutorial) {
    // Before the manager tutorial the slot offers nothing.
    for (engine::Button* button : {lockBtn.Get(), unlockBtn.Get(), upNormalBtn.Get(), upEnableBtn.Get()})
      if (button) KrUtility::SetActiveCheck(button->gameObject(), false);
    return;
  }
  if (!infoTd || !userData) {
    if (!infoTd)
      engine::Log::Warning("ItemClassManager: table Manager_Info has no row for manager {}; the slot stays locked", idx);
    else
      engine::Log::Warning("ItemClassManager: the player has no record of manager {}; the slot stays locked", idx);
    // The overload with a state is needed here: the one without returns at once on a null record
    // and would leave the old look.
    SetState(ManagerState::Lock);
    return;
  }
  // The grade is padded to two digits: grade 3 gives "Common_Icon_ManagerCard03".
  const std::string grade = engine::CompositeFormatter::Format("Common_Icon_ManagerCard{0:00}", infoTd->grade());
  SetSprite(upNormalGradeIcon, "common", grade);
  SetSprite(upEnableGradeIcon, "common", grade);
  for (const engine::Ref<engine::Image>& icon : iconImage) SetSprite(icon, "icon_stage", infoTd->icon());
  engine::Ref<ItemClassManager> self(this);
  userData->level
      .Subscribe([self](const int& level) {
        ItemClassManager* item = self.Get();
        if (!item) return;
        item->SetState();
        item->ShowLevel(level);
      })
      .AddTo(disposables);
  // More cards can turn a locked slot into one ready to hire, or swap the two upgrade buttons of a
  // hired manager.
  userData->count
      .Subscribe([self](const int&) {
        if (ItemClassManager* item = self.Get()) item->SetState();
      })
      .AddTo(disposables);
  // Drawn here explicitly, so that the first look does not depend on whether a subscription
  // reports its current value.
  ShowLevel(userData->level.Value());
  SetState();
  // An uncleared tutorial got past the check above only by running now, so this button shows just
  // during the tutorial.
  KrUtility::SetActiveCheck(tutoLockBtn, !tutorial.IsClearTuto(kManagerTutorial));
}

// Writes both labels, since `SetOpenState` swaps the two upgrade buttons without touching their
// level texts.
void ItemClassManager::ShowLevel(int level) {
  SetText(upNormalLevelText, std::to_string(level));
  SetText(upEnableLevelText, std::to_string(level));
}

void ItemClassManager::SetState() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  // A level above 0 means hired. `SetState` goes first to hide the lock and hire buttons;
  // `SetOpenState` then chooses the upgrade button.
  if (userData->level.Value() > 0) {
    SetState(ManagerState::Open);
    SetOpenState();
    return;
  }
  // The upgrade row of level 0 holds the price of hiring. Cards and potions must both suffice:
  // with 10 cards and 50 potions needed, 10 cards and 49 potions stay locked.
  const Manager_UpgradeData* up = root->ManagerSystem().GetManagerUpTd(index, 0);
  if (!up) {
    engine::Log::Warning("ItemClassManager: table Manager_Upgrade has no row (0, {}); the slot stays locked", index);
    SetState(ManagerState::Lock);
    return;
  }
  const bool ready = userData->count.Value() >= up->need_card() && root->UserData().Potion.Value() >= up->need_potion();
  SetState(ready ? ManagerState::UnLock : ManagerState::Lock);
}

void ItemClassManager::SetState(ManagerState state) {
  curState = state;
  KrUtility::SetActiveCheck(lockBtn, state == ManagerState::Lock);
  KrUtility::SetActiveCheck(unlockBtn, state == ManagerState::UnLock);
  // For `Open` the two upgrade buttons are left as they are, because `SetOpenState` decides
  // between them.
  if (state != ManagerState::Open) {
    KrUtility::SetActiveCheck(upNormalBtn, false);
    KrUtility::SetActiveCheck(upEnableBtn, false);
  }
  GameNotificationRegister* dot = reddot.Get();
  if (!dot) return;
  if (state == ManagerState::Open || state == ManagerState::UnLock) {
    dot->Init(-1, index);
  } else {
    dot->RemoveRegist();
  }
}

void ItemClassManager::SetOpenState() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData || !infoTd) return;
  const int level = userData->level.Value();
  // At the highest level there are no cards to count, so the count text carries the manager's name
  // and the grade icon goes.
  if (level >= infoTd->max_level()) {
    KrUtility::SetActiveCheck(upNormalBtn, true);
    KrUtility::SetActiveCheck(upEnableBtn, false);
    SetText(upNormalCountText, LocalizeExtension::GetString(Config::Localize(), infoTd->name()));
    KrUtility::SetActiveCheck(upNormalGradeIcon, false);
    return;
  }
  // Undoes the hiding above when the slot moves from a manager at the highest level to one below
  // it.
  KrUtility::SetActiveCheck(upNormalGradeIcon, true);
  const Manager_UpgradeData* up = root->ManagerSystem().GetManagerUpTd(index, level);
  const int need = up ? up->need_card() : 0;
  const int count = userData->count.Value();
  const std::string cards = std::to_string(count) + "/" + std::to_string(need);
  SetText(upNormalCountText, cards);
  SetText(upEnableCountText, cards);
  // One of the two buttons shows at a time. With 7 of 10 cards it is `upNormalBtn` reading "7/10";
  // from 10 cards on it is `upEnableBtn`.
  KrUtility::SetActiveCheck(upEnableBtn, count >= need);
  KrUtility::SetActiveCheck(upNormalBtn, count < need);
}

void ItemClassManager::OnClick() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // Copied so that the popup opens for the manager that was tapped, even if the slot is bound to
  // another before the callback runs.
  const int manager = index;
  root->UISystem().OpenUI<PopupManagerInfo>([manager](PopupManagerInfo* popup) { popup->Init(manager); });
}

// Disable and destroy both end here, so it may run twice in a row. The index and the record stay.
void ItemClassManager::Clear() {
  if (GameNotificationRegister* dot = reddot.Get()) dot->RemoveRegist();
  disposables.Clear();
}

// Null if the button is not assigned; the button may be hidden at the time.
engine::Transform* ItemClassManager::GetIconTrans() const { return upNormalBtn ? upNormalBtn->transform() : nullptr; }

}  // namespace Kestrune
