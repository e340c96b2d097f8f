/*
 * Fills a page of seasonal manager entries and keeps each entry in step with the player's data.
 * When the page shows, it picks the current theme's rows from the manager table, splits them over
 * two slot lists and hands each row to an entry's Set. Set chooses one of three states and
 * subscribes to the manager's level and card count, and to the facility's open flag or the stage's
 * material; from then on those callbacks redraw the entry. All subscriptions live in one group
 * that Set and Release clear, so an entry can be given another row. Several checks read the slider
 * itself, so its maximum has to be set before cards are measured against it.
 */
#include "seasonal/PageSeasonalManager.h"

#include "academy/economy/ManagerSystem.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/ManagerData.h"
#include "player/SeasonalStageData.h"
#include "seasonal/HUDSeasonalBottom.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/screens/PopupSeasonalManagerInfo.h"
#include "seasonal/screens/SeasonalScreenUtil.h"
#include "ui/GameNotificationRegister.h"
#include "ui/HUDMaterial.h"

namespace Kestrune {

using namespace seasonalui;

ENGINE_REGISTER_COMPONENT(ItemSeasonalManager);
ENGINE_DEFINE_FIELDS(ItemSeasonalManager) {
  using I = ItemSeasonalManager;
  fields.Add("nameText", &I::nameText)
      .Add("facilityRoot", &I::facilityRoot)
      .Add("facilityNameText", &I::facilityNameText)
      .Add("facilityIcon", &I::facilityIcon)
      .Add("icon", &I::icon)
      .Add("iconGray", &I::iconGray)
      .Add("frameImage", &I::frameImage)
      .Add("iconClass", &I::iconClass)
      .Add("unlockObj", &I::unlockObj)
      .Add("levelUpObj", &I::levelUpObj)
      .Add("cardSlider", &I::cardSlider)
      .Add("cardSliderText", &I::cardSliderText)
      .Add("reddot", &I::reddot)
      .Add("yellowDot", &I::yellowDot)
      .Add("levelObj", &I::levelObj)
      .Add("openLevelText", &I::openLevelText)
      .Add("openSliderUpObj", &I::openSliderUpObj)
      .Add("openSliderRoot", &I::openSliderRoot)
      .Add("openMaxLevelObj", &I::openMaxLevelObj)
      .Add("unlockEfcObj", &I::unlockEfcObj)
      .Add("lockConditionText", &I::lockConditionText);
}

ENGINE_REGISTER_COMPONENT(PageSeasonalManager);
ENGINE_DEFINE_FIELDS(PageSeasonalManager) {
  fields.Add("hudMaterial", &PageSeasonalManager::hudMaterial)
      .Add("managerList", &PageSeasonalManager::managerList)
      .Add("legendList", &PageSeasonalManager::legendList)
      .Add("hudBottom", &PageSeasonalManager::hudBottom);
}

namespace {

using Category = GameNotificationSystem::NotificationCategory;

// Upgrade rows are keyed by level and manager, and the row of a level holds the cost of leaving
// it, so level 0 is the recruiting row. Null means no tables or no such row; OnChangeLevel takes
// that as the top level, Set as a recruiting cost of one card.
const Seasonal_Manager_UpgradeData* UpgradeRow(int level, int manager) {
  const Tables* tables = DesignTables();
  const auto* upgrades = tables ? tables->GetTable<Seasonal_Manager_Upgrade>() : nullptr;
  return upgrades ? upgrades->GetData({level, manager}) : nullptr;
}

}  // namespace

// ---------------------------------------------------------------- an entry

void ItemSeasonalManager::Awake() {
  if (engine::Button* button = GetComponent<engine::Button>()) {
    // The listener keeps a Ref and resolves it at click time, so a click that finds the entry gone
    // does nothing.
    engine::Ref<ItemSeasonalManager> self(this);
    button->onClick().AddListener([self] {
      if (ItemSeasonalManager* item = self.Get()) item->OnClickBtn();
    });
  }
}

void ItemSeasonalManager::Set(const Seasonal_Manager_InfoData* row) {
  // The old row's subscriptions and dots go before anything else, even for a null row; otherwise
  // changes to the previous manager would keep redrawing an entry that now shows another one.
  disposable.Clear();
  if (GameNotificationRegister* dot = reddot.Get()) dot->RemoveRegist();
  if (GameNotificationRegister* dot = yellowDot.Get()) dot->RemoveRegist();
  if (!row) return;
  td = row;
  Index = td->index();
  if (GameNotificationRegister* dot = reddot.Get()) dot->Init(Category::SManagerLevelUpEach, -1, Index, false);
  if (GameNotificationRegister* dot = yellowDot.Get()) dot->Init(Category::SManagerHasCardEach, -1, Index, false);

  SeasonalSystem* seasonal = Seasonal();
  userData = seasonal ? seasonal->GetManagerData(Index) : nullptr;
  if (!userData) return;
  engine::Ref<ItemSeasonalManager> self(this);
  SeasonalStageData* stage = Stage();

  if (userData->level.Value() < 1) {
    // Not recruited yet: the slider measures the recruiting card.
    const Seasonal_Manager_UpgradeData* first = UpgradeRow(0, Index);
    // The fallback of 1 keeps the maximum above zero. A row asking for 10 cards gives 10; a
    // missing row or a need of 0 gives 1. With a maximum of 0 the slider would count as full
    // without a single card.
    const int recruit = first && first->need_card() > 0 ? first->need_card() : 1;
    if (engine::Slider* slider = cardSlider.Get()) slider->SetMaxValue(static_cast<float>(recruit));
    needCard = recruit;
    needPotion = 0;
    // A manager without a facility has no lock to wait for and is obtainable straight away. The
    // system pointer needs no second check here, because userData could only come from it.
    std::shared_ptr<SeasonalFacilityData> facility =
        td->facility_index() > 0 ? seasonal->GetFacilityData(td->facility_index()) : nullptr;
    if (facility) {
      // Subscribing also delivers the current value, and that first call is what sets the state to
      // Obtainable or Locked before the code below reads it. Later calls switch the entry over
      // when the facility opens.
      facility->isOpen.Subscribe([self](bool open) {
        ItemSeasonalManager* item = self.Get();
        if (!item) return;
        if (open) {
          item->ChangeState(Obtainable);
        } else {
          item->ChangeState(Locked);
          item->SetLockText();
        }
        item->SetBaseInfo();
      }).AddTo(disposable);
    } else {
      ChangeState(Obtainable);
    }
    const Seasonal_Manager_InfoData* shown = td;
    // Skip(1) drops the value delivered on subscribing, as the level has just been read. When
    // recruiting lifts the level above 0, Set runs again for the same row, clears this
    // subscription with the rest and takes the owned branch.
    userData->level.AsObservable().Skip(1).Subscribe([self, shown](int level) {
      if (ItemSeasonalManager* item = self.Get(); item && level > 0) item->Set(shown);
    }).AddTo(disposable);
  } else {
    // The state must be stored before the level subscription, since OnChangeLevel runs at once and
    // both it and OnChangePotion test for Owned.
    ChangeState(Owned);
    userData->level.Subscribe([self](int level) {
      if (ItemSeasonalManager* item = self.Get()) item->OnChangeLevel(level);
    }).AddTo(disposable);
    // The first value is skipped because OnChangeLevel has already ended in OnChangePotion; only
    // later changes of the stock matter here.
    if (stage)
      stage->material.AsObservable().Skip(1).Subscribe([self](const engine::BigInteger&) {
        if (ItemSeasonalManager* item = self.Get()) item->OnChangePotion();
      }).AddTo(disposable);
  }

  // This comes after the branches because it draws from curState, and the levelObj test also needs
  // the needCard that OnChangeLevel has just set.
  SetBaseInfo();
  // The count is subscribed after both branches have dealt with the slider's maximum, because its
  // immediate first call prints that maximum and tests for a full slider.
  userData->count.Subscribe([self](int count) {
    if (ItemSeasonalManager* item = self.Get()) item->OnChangeCount(count);
  }).AddTo(disposable);
  // OnChangePotion returns early for an entry that is not owned, so a mark left on by the slot's
  // previous manager has to be switched off here.
  if (curState != Owned) KrUtility::SetActiveCheck(openSliderUpObj, false);
}

// Only stores the state and redraws nothing; a caller has to run SetBaseInfo afterwards for the
// change to show.
void ItemSeasonalManager::ChangeState(int now) {
  if (curState != now) curState = now;
}

// Puts the localized name of the required facility into the lock message. An entry without a
// facility keeps its text, as it is never locked.
void ItemSeasonalManager::SetLockText() {
  SeasonalSystem* seasonal = Seasonal();
  if (!td || !seasonal || td->facility_index() <= 0) return;
  const Seasonal_Facility_InfoData* facility = seasonal->GetFacilityTd(td->facility_index());
  SetText(lockConditionText, Fmt("str_content_page_lock_require", facility ? Loc(facility->name()) : std::string()));
}

// Draws what depends on the row and the state, so both must be current when it is called. It runs
// from Set, from the facility's open callback and after a language change, and does not write the
// lock message itself.
void ItemSeasonalManager::SetBaseInfo() {
  if (!td) return;
  SeasonalSystem* seasonal = Seasonal();
  SetText(nameText, Loc(td->name()));
  KrUtility::SetActiveCheck(facilityRoot, true);
  // A manager without a facility shows the stat it improves in place of a facility name: the time
  // icon for stat type 3, the tuition icon for every other type.
  if (td->facility_index() < 1) {
    SetText(facilityNameText, Loc(td->stat_type_text()));
    SetSprite(facilityIcon, AtlasSprite("seasonal_common", td->manager_stat_type() == 3 ? "UI_Seasonal_Icon_Manager_Time"
                                                                                         : "UI_Seasonal_Icon_Manager_Tuition"));
  } else {
    const Seasonal_Facility_InfoData* facility = seasonal ? seasonal->GetFacilityTd(td->facility_index()) : nullptr;
    SetText(facilityNameText, facility ? Loc(facility->name()) : std::string());
    SetSprite(facilityIcon,
              AtlasSprite("icon_stage", engine::CompositeFormatter::Format("Icon_Seasonal_Facility_{0}", td->facility_index())));
  }
  const bool owned = curState == Owned;
  KrUtility::SetActiveCheck(icon.Get(), owned);
  KrUtility::SetActiveCheck(iconGray.Get(), !owned);
  // The top level is tested in two ways: by the row's own max_level and by the -1 that needCard
  // holds when no further upgrade row exists.
  KrUtility::SetActiveCheck(levelObj, owned && userData && userData->level.Value() < td->max_level() && needCard != -1);
  // A locked entry shows its condition where the cards would be; one not recruited yet shows its recruiting card.
  KrUtility::SetActiveCheck(lockConditionText.Get(), curState == Locked);
  if (curState == Locked) KrUtility::SetActiveCheck(openSliderRoot, false);
  // The slot may have shown a manager at its top level before, so the slider is switched back on
  // and the top level object off.
  if (curState == Obtainable) {
    KrUtility::SetActiveCheck(openSliderRoot, true);
    KrUtility::SetActiveCheck(openMaxLevelObj, false);
  }
  SetSprite(owned ? icon : iconGray, AtlasSprite("icon_stage", td->icon()));
}

// Compares what the slider holds, not the player's data, so value and maximum must be up to date
// first. Without a slider the answer is no, and the upgrade mark stays off.
bool ItemSeasonalManager::SliderFull() const {
  const engine::Slider* slider = cardSlider.Get();
  return slider && slider->value() >= slider->maxValue();
}

// Looks up the cost of the next level under the current one. At level 3 with a row asking for 20
// cards and 12 cards held, the slider reads "12/20"; with no row for the level, needCard becomes
// -1 and the top level object replaces the slider.
void ItemSeasonalManager::OnChangeLevel(int level) {
  SetText(openLevelText, std::to_string(level));
  const Seasonal_Manager_UpgradeData* row = UpgradeRow(level, Index);
  needCard = row ? row->need_card() : -1;
  needPotion = row ? row->need_elixir() : 0;
  if (needCard == -1) {
    KrUtility::SetActiveCheck(openSliderRoot, false);
    KrUtility::SetActiveCheck(levelObj, false);
    KrUtility::SetActiveCheck(openMaxLevelObj, true);
  } else {
    KrUtility::SetActiveCheck(openSliderRoot, true);
    KrUtility::SetActiveCheck(openMaxLevelObj, false);
    if (curState == Owned) KrUtility::SetActiveCheck(levelObj, true);
    const int cards = userData ? userData->count.Value() : 0;
    if (engine::Slider* slider = cardSlider.Get()) {
      slider->SetMaxValue(static_cast<float>(needCard));
      slider->SetValue(static_cast<float>(cards));
    }
    SetText(cardSliderText, engine::CompositeFormatter::Format("{0}/{1}", cards, needCard));
  }
  OnChangePotion();
}

// The mark needs a further level, enough cards and enough elixir together. With a cost of 20 cards
// and 500 elixir, 20 cards and 499 elixir leave it off. Changes of level, count and material all
// end here.
void ItemSeasonalManager::OnChangePotion() {
  if (curState != Owned) return;
  KrUtility::SetActiveCheck(openSliderUpObj,
                            needCard != -1 && SliderFull() && Elixir() >= engine::BigInteger(needPotion));
}

void ItemSeasonalManager::OnChangeCount(int count) {
  engine::Slider* slider = cardSlider.Get();
  if (slider) slider->SetValue(static_cast<float>(count));
  // The maximum is read back from the slider because it holds the right need for recruiting as
  // well as for upgrading.
  const int max = slider ? static_cast<int>(slider->maxValue()) : needCard;
  SetText(cardSliderText, engine::CompositeFormatter::Format("{0}/{1}", count, max));
  if (curState == Owned) OnChangePotion();
  if (curState == Obtainable) KrUtility::SetActiveCheck(unlockEfcObj, SliderFull());
  else KrUtility::SetActiveCheck(unlockEfcObj, false);
}

// The lock message is localized too, but SetBaseInfo leaves it alone, so a locked entry has to
// rebuild it here.
void ItemSeasonalManager::RefreshText() {
  SetBaseInfo();
  if (curState == Locked && td && td->facility_index() > 0) SetLockText();
}

void ItemSeasonalManager::OnClickBtn() {
  if (curState == Locked || Index < 0) return;
  GameRoot* root = Root();
  if (!root) return;
  // The index is copied so that the popup's setup callback does not depend on this entry still
  // existing.
  const int index = Index;
  root->UISystem().OpenUI<PopupSeasonalManagerInfo>([index](PopupSeasonalManagerInfo* popup) { popup->Set(index, -1); });
}

void ItemSeasonalManager::OnEnable() {
  if (GameRoot* root = Root()) root->UISystem().AddLocalizeRefresh(this);
}

// Runs on disable and again on destroy, so each step has to bear repeating. OnEnable restores only
// the localization entry; a disabled entry needs a new Set before it follows its manager again.
void ItemSeasonalManager::Release() {
  if (GameRoot* root = Root()) root->UISystem().RemoveLocalizeRefresh(this);
  disposable.Clear();
  td = nullptr;
  userData = nullptr;
  if (GameNotificationRegister* dot = reddot.Get()) dot->RemoveRegist();
  if (GameNotificationRegister* dot = yellowDot.Get()) dot->RemoveRegist();
}

void ItemSeasonalManager::OnDisable() { Release(); }
void ItemSeasonalManager::OnDestroy() { Release(); }

// ---------------------------------------------------------------- the page

namespace {

// Pairs slots and rows by position. Slots beyond the rows are switched off, which releases an
// active one through OnDisable; rows beyond the slots are not shown.
void Fill(std::vector<engine::Ref<ItemSeasonalManager>>& slots, const std::vector<const Seasonal_Manager_InfoData*>& rows) {
  for (size_t i = 0; i < slots.size(); ++i) {
    ItemSeasonalManager* slot = slots[i].Get();
    if (!slot) continue;
    const bool shown = i < rows.size();
    KrUtility::SetActiveCheck(slot, shown);
    if (shown) slot->Set(rows[i]);
  }
}

}  // namespace

void PageSeasonalManager::OnShowBefore() {
  FullScreenUI::OnShowBefore();
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Binding();
  std::vector<const Seasonal_Manager_InfoData*> legend;
  std::vector<const Seasonal_Manager_InfoData*> facility;
  const Tables* tables = DesignTables();
  const int theme = ThemeIndex();
  if (const auto* info = tables ? tables->GetTable<Seasonal_Manager_Info>() : nullptr)
    for (const auto& row : info->DataList()) {
      if (!row || row->theme_index() != theme) continue;
      // The two tests are independent: a row of the global grade that also names a facility would
      // land in both lists.
      if (row->grade() == ManagerSystem::SeasonalGlobalGrade) legend.push_back(row.get());
      if (row->facility_index() > 0) facility.push_back(row.get());
    }
  Fill(legendList, legend);
  Fill(managerList, facility);
}

void PageSeasonalManager::OnDisable() {
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Unbinding();
  FullScreenUI::OnDisable();
}

// Unbinds as well as OnDisable does, so the bar can be told to unbind twice.
void PageSeasonalManager::OnDestroy() {
  if (HUDMaterial* bar = hudMaterial.Get()) bar->Unbinding();
  FullScreenUI::OnDestroy();
}

}  // namespace Kestrune
