/*
 * Keeps a legendary manager's cell in step with its level, its cards and the player's potions, and
 * describes its ability. Set binds the row, picks UnLock or Open and subscribes; SetBaseInfo draws
 * the fixed parts, and RefreshStat writes the ability for the current level. The handlers share
 * needCard and needPotion, the price of the next step. A second subscription group serves only the
 * automatic mode mark, because RefreshStat renews it more often than Set renews the others. After
 * a disable, Set must bind the cell again.
 */
#include "academy/screens/ItemManagerLegendaryInfo.h"

#include <algorithm>
#include <string>

#include "academy/economy/ManagerSystem.h"
#include "academy/screens/PopupManagerLegendaryInfo.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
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
#include "game/ProjectUtility.h"
#include "player/LegendManagerAbilityData.h"
#include "player/ManagerData.h"
#include "player/UserDataSystem.h"
#include "ui/GameNotificationRegister.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemManagerLegendaryInfo);
ENGINE_DEFINE_FIELDS(ItemManagerLegendaryInfo) {
  using C = ItemManagerLegendaryInfo;
  fields.Add("button", &C::button)
      .Add("nameText", &C::nameText)
      .Add("icon", &C::icon)
      .Add("iconGray", &C::iconGray)
      .Add("unlockObj", &C::unlockObj)
      .Add("cardSlider", &C::cardSlider)
      .Add("cardSliderText", &C::cardSliderText)
      .Add("reddot", &C::reddot)
      .Add("levelObj", &C::levelObj)
      .Add("levelText", &C::levelText)
      .Add("levelTitleText", &C::levelTitleText)
      .Add("openSliderUpObj", &C::openSliderUpObj)
      .Add("openSliderRoot", &C::openSliderRoot)
      .Add("openMaxLevelObj", &C::openMaxLevelObj)
      .Add("lockObj", &C::lockObj)
      .Add("abilityIcon", &C::abilityIcon)
      .Add("abilityText", &C::abilityText)
      .Add("abilityValueObj", &C::abilityValueObj)
      .Add("abilityValueText", &C::abilityValueText)
      .Add("abilityAutoObj", &C::abilityAutoObj)
      .Add("abilityAutoOnObj", &C::abilityAutoOnObj);
}

namespace {

const Localize* Texts() { return Config::Localize(); }

// Acts on the part's game object, so everything else on that object is shown or hidden with it.
void ShowPart(engine::Component* part, bool on) {
  if (part) KrUtility::SetActiveCheck(part->gameObject(), on);
}

std::string Short(int seconds) { return ProjectUtility::GetTimeStringFormattingShort(seconds, true, true); }

}  // namespace

void ItemManagerLegendaryInfo::Awake() {
  engine::Ref<ItemManagerLegendaryInfo> self(this);
  if (engine::Button* b = button.Get())
    b->onClick().AddListener([self] {
      if (ItemManagerLegendaryInfo* cell = self.Get()) cell->OnClickBtn();
    });
}

void ItemManagerLegendaryInfo::OnEnable() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().AddLocalizeRefresh(this);
}

// Called on disable and on destroy, so it has to bear running twice. Both groups are cleared
// before the row and record are dropped, which leaves no handler listening for the old manager.
void ItemManagerLegendaryInfo::Release() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
  disposable.Clear();
  autoDisposable_.Clear();
  td = nullptr;
  userData.reset();
  if (GameNotificationRegister* dot = reddot.Get()) dot->RemoveRegist();
}

void ItemManagerLegendaryInfo::OnDisable() { Release(); }
void ItemManagerLegendaryInfo::OnDestroy() { Release(); }

// Binds the cell to a row and may run again on a bound cell, either for another row or from the
// level subscription after an unlock.
void ItemManagerLegendaryInfo::Set(const Legendary_Manager_InfoData* row) {
  disposable.Clear();
  autoDisposable_.Clear();
  if (GameNotificationRegister* dot = reddot.Get()) dot->RemoveRegist();
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !row) return;
  // Checked before anything is written: a cell without these fields is hidden and logged with its
  // manager's index.
  if (!nameText || !icon || !iconGray || !cardSlider) {
    engine::Log::Warning(
        "ItemManagerLegendaryInfo: the cell of legendary manager {} misses a field of its template (name, icons or card "
        "bar)",
        row->index());
    gameObject()->SetActive(false);
    return;
  }
  Index = row->index();
  if (GameNotificationRegister* dot = reddot.Get()) dot->Init(-1, Index);
  td = row;
  // The player's record is found by the row's stat type, while the upgrade prices are found by
  // Index.
  userData = root->ManagerSystem().GetLegendManagerData(static_cast<LegendManagerStat>(row->stat_type()));
  if (!userData) {
    engine::Log::Warning("ItemManagerLegendaryInfo: no manager record for the stat {} of Legendary_Manager_Info row {}",
                         row->stat_type(), row->index());
    gameObject()->SetActive(false);
    return;
  }
  engine::Ref<ItemManagerLegendaryInfo> self(this);
  // Below level 1 the manager is still to be unlocked. No class room is involved here, so the cell
  // goes straight to UnLock and never to Lock.
  if (userData->level.Value() < 1) {
    ChangeState(ManagerState::UnLock);
    // The row of level 0 holds the unlock price, against which the card bar runs until the first
    // level.
    const Legendary_Manager_UpgradeData* unlock = root->ManagerSystem().GetLegendManagerUpTd(Index, 0);
    needCard = unlock ? unlock->need_card() : 0;
    needPotion = unlock ? unlock->need_potion() : 0;
    SetCardBar(userData->count.Value(), needCard);
    KrUtility::SetActiveCheck(openSliderRoot.Get(), true);
    KrUtility::SetActiveCheck(openMaxLevelObj.Get(), false);
    KrUtility::SetActiveCheck(lockObj.Get(), true);
    KrUtility::SetActiveCheck(levelObj.Get(), false);
    // The first level above 0 runs Set again and turns the cell Open. That call clears the group
    // this subscription belongs to, so it has to stay the last step of the lambda.
    userData->level.Subscribe([self](const int& level) {
      ItemManagerLegendaryInfo* cell = self.Get();
      if (cell && level > 0) cell->Set(cell->td);
    }).AddTo(disposable);
  } else {
    ChangeState(ManagerState::Open);
    KrUtility::SetActiveCheck(lockObj.Get(), false);
    userData->level.Subscribe([self](const int& level) {
      if (ItemManagerLegendaryInfo* cell = self.Get()) cell->OnChangeLevel(level);
    }).AddTo(disposable);
    // Potions matter only to the upgrade mark, which only an open cell can show.
    root->UserData().Potion.Subscribe([self](const int& potion) {
      if (ItemManagerLegendaryInfo* cell = self.Get()) cell->OnChangePotion(potion);
    }).AddTo(disposable);
  }
  // Needs curState and userData, both settled by now, to choose the portrait and the ability
  // texts.
  SetBaseInfo();
  // Comes last because OnChangeCount relies on the state, the prices and the bar's maximum.
  userData->count.Subscribe([self](const int& count) {
    if (ItemManagerLegendaryInfo* cell = self.Get()) cell->OnChangeCount(count);
  }).AddTo(disposable);
}

void ItemManagerLegendaryInfo::SetBaseInfo() {
  if (!td) return;
  const bool open = curState == ManagerState::Open;
  if (engine::Text* t = nameText.Get()) t->SetText(LocalizeExtension::GetString(Texts(), td->name()));
  Config* config = Config::Instance();
  if (engine::Image* image = abilityIcon.Get(); image && config)
    image->SetSprite(config->GetIconImg(engine::CompositeFormatter::Format("Icon_ManagerAbility_{0:00}", td->stat_type())).get());
  // Only the MagicTreeAuto ability has an automatic mode, so its mark is hidden for the other
  // stats.
  KrUtility::SetActiveCheck(abilityAutoObj.Get(), td->stat_type() == static_cast<int>(LegendManagerStat::MagicTreeAuto));
  ShowPart(icon.Get(), open);
  ShowPart(iconGray.Get(), !open);
  KrUtility::SetActiveCheck(levelObj.Get(), open && userData);
  RefreshStat();
  // Only the portrait that is visible gets a sprite: the colored one when open, the gray one
  // otherwise.
  if (engine::Image* shown = (open ? icon : iconGray).Get(); shown && config)
    shown->SetSprite(config->GetIconImg(td->icon()).get());
}

// Writes the ability's description and value for the current level. SetBaseInfo calls it when the
// cell is bound, and OnChangeLevel after each level change.
void ItemManagerLegendaryInfo::RefreshStat() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !td || !userData) return;
  ManagerSystem& managers = root->ManagerSystem();
  const int level = userData->level.Value();
  // A manager at level 0 is described with the values of level 1, so the player sees what the
  // unlock would bring.
  const Legendary_Manager_UpgradeData* row = managers.GetLegendManagerUpTd(Index, std::max(1, level));
  const int value = row ? row->stat_value() : 0;
  const int value2 = row ? row->stat_value_2() : 0;
  const std::string key = engine::CompositeFormatter::Format("str_legendary_manager_stat_desc_{0:00}", td->stat_type());
  const auto stat = static_cast<LegendManagerStat>(td->stat_type());
  engine::Text* text = abilityText.Get();
  engine::Text* valueLine = abilityValueText.Get();
  // Each refresh subscribes anew for MagicTreeAuto; without clearing, every level-up would add one
  // more listener.
  autoDisposable_.Clear();
  switch (stat) {
    case LegendManagerStat::Gem:
      // Gem puts both values into its description: with 3600 and 5, the sentence receives the
      // short form of 3600 seconds and the number 5. The separate value line is therefore hidden.
      if (text) text->SetText(LocalizeExtension::GetFormat(Texts(), key, Short(value), value2));
      KrUtility::SetActiveCheck(abilityValueObj.Get(), false);
      if (valueLine && level >= 1) valueLine->SetText(LocalizeExtension::GetFormat(Texts(), "str_count", value2));
      break;
    case LegendManagerStat::OfflineTime:
      if (text) text->SetText(LocalizeExtension::GetString(Texts(), key));
      KrUtility::SetActiveCheck(abilityValueObj.Get(), level > 0);
      // Seconds become whole minutes by integer division, so 5400 shows as 90.
      if (valueLine && level >= 1) valueLine->SetText(LocalizeExtension::GetFormat(Texts(), "str_plus_minute", value / 60));
      break;
    case LegendManagerStat::MagicTreeAuto: {
      if (text) text->SetText(LocalizeExtension::GetString(Texts(), key));
      // The ability record may be missing; then the mark simply keeps its state.
      if (const auto ability = managers.GetLegendManagerAbilityData(stat)) {
        engine::Ref<ItemManagerLegendaryInfo> self(this);
        // Follows the player's switch while the cell is shown, without redrawing the rest of the
        // ability.
        ability->isAuto.Subscribe([self](const bool& on) {
          if (ItemManagerLegendaryInfo* cell = self.Get()) KrUtility::SetActiveCheck(cell->abilityAutoOnObj.Get(), on);
        }).AddTo(autoDisposable_);
      }
      KrUtility::SetActiveCheck(abilityValueObj.Get(), level > 0);
      if (valueLine && level >= 1) valueLine->SetText(LocalizeExtension::GetFormat(Texts(), "str_num", value));
      break;
    }
    // The remaining stats are percentages: a value of 15 shows as "15%", and only from level 1 on.
    default:
      if (text) text->SetText(LocalizeExtension::GetString(Texts(), key));
      KrUtility::SetActiveCheck(abilityValueObj.Get(), level > 0);
      if (valueLine && level >= 1) valueLine->SetText(engine::CompositeFormatter::Format("{0}%", value));
      break;
  }
}

// Sets the maximum first, so a slider that limits its value does not cut the new count to the old
// need.
void ItemManagerLegendaryInfo::SetCardBar(int count, int need) {
  if (engine::Slider* bar = cardSlider.Get()) {
    bar->SetMaxValue(static_cast<float>(need));
    bar->SetValue(static_cast<float>(count));
  }
  if (ProgressText* text = cardSliderText.Get()) text->SetValue(count, need, false, "/", "");
}

// Takes the price of the next step from the row of the level just reached: at level 2, the row of
// level 2 holds the cost of level 3.
void ItemManagerLegendaryInfo::OnChangeLevel(int level) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !userData) return;
  const bool open = curState == ManagerState::Open;
  if (engine::Text* t = levelText.Get()) t->SetText(std::to_string(level));
  const Legendary_Manager_UpgradeData* row = root->ManagerSystem().GetLegendManagerUpTd(Index, level);
  // A missing row becomes -1, and any negative need means that the top level is reached.
  needCard = row ? row->need_card() : -1;
  needPotion = row ? row->need_potion() : 0;
  const bool atMax = needCard < 0;
  KrUtility::SetActiveCheck(openSliderRoot.Get(), !atMax);
  KrUtility::SetActiveCheck(openMaxLevelObj.Get(), atMax);
  // At the top level this object stays visible and only the level number and its title are hidden
  // below; the regular manager's cell hides the whole object instead.
  KrUtility::SetActiveCheck(levelObj.Get(), open);
  KrUtility::SetActiveCheck(lockObj.Get(), !open);
  ShowPart(levelText.Get(), !atMax && open);
  ShowPart(levelTitleText.Get(), !atMax && open);
  // Skipped at the top, since -1 is a marker and not a number of cards to show.
  if (!atMax) SetCardBar(userData->count.Value(), needCard);
  // Judges the upgrade mark again, because the price and the bar may both have changed without any
  // change in potions.
  OnChangePotion(root->UserData().Potion.Value());
  // The ability's values depend on the level, so its texts follow here.
  RefreshStat();
}

// Updates the bar and then decides both marks. With a price of 10 cards, an open cell at 10 cards
// still needs enough potions for its upgrade mark, while a cell in UnLock shows its mark on the
// cards alone.
void ItemManagerLegendaryInfo::OnChangeCount(int count) {
  GameRoot* root = GameRoot::GetInstance();
  engine::Slider* bar = cardSlider.Get();
  if (!root || !bar) return;
  bar->SetValue(static_cast<float>(count));
  if (ProgressText* text = cardSliderText.Get())
    text->SetValue(count, static_cast<int>(bar->maxValue()), false, "/", "");
  const bool full = bar->value() >= bar->maxValue();
  // At the top level the bar keeps its last maximum and can look full; the needCard test keeps the
  // mark hidden then.
  KrUtility::SetActiveCheck(openSliderUpObj.Get(), curState == ManagerState::Open && full && needCard >= 0 &&
                                                       root->UserData().Potion.Value() >= needPotion);
  KrUtility::SetActiveCheck(unlockObj.Get(), curState == ManagerState::UnLock && full);
}

// Applies the same upgrade test as OnChangeCount to the new potion total. Without a slider, full
// is false and the mark stays hidden.
void ItemManagerLegendaryInfo::OnChangePotion(int potion) {
  engine::Slider* bar = cardSlider.Get();
  const bool full = bar && bar->value() >= bar->maxValue();
  KrUtility::SetActiveCheck(openSliderUpObj.Get(),
                            curState == ManagerState::Open && full && needCard >= 0 && potion >= needPotion);
}

void ItemManagerLegendaryInfo::OnClickBtn() {
  if (curState == ManagerState::Lock) return;
  GameRoot* root = GameRoot::GetInstance();
  // Index stays at its starting value until Set has bound a row, so an unbound cell opens nothing.
  if (!root || Index < 0) return;
  // Copied so that the popup's setup needs nothing from the cell, which is reached again only
  // through the Ref when the popup closes.
  const int idx = Index;
  engine::Ref<ItemManagerLegendaryInfo> self(this);
  root->UISystem().OpenUI<PopupManagerLegendaryInfo>(
      [idx](PopupManagerLegendaryInfo* popup) { popup->Init(idx); },
      [self] {
        if (ItemManagerLegendaryInfo* cell = self.Get()) cell->OnClosePopupManagerInfo.OnNext();
      });
}

}  // namespace Kestrune
