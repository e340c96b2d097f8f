/*
 * Drives the popup for one legendary manager: it shows level, price and ability, and takes payment
 * for hiring and level-ups. Init picks the table row and player record, draws everything once,
 * then subscribes so that later changes of level, cards or potions redraw the affected parts. Two
 * of the stats also have a block fed by a separate ability record, with a countdown for gems and a
 * switch for the magic tree. Cached prices link the steps: SetChangedInfo stores needCard and
 * needPotion, and RefreshUpState and OnClickUpgrade read them, so a redraw has to come before
 * either. Subscriptions live in two groups, one for the manager shown and one for its ability
 * block, which can be rebuilt alone.
 */
#include "academy/screens/PopupManagerLegendaryInfo.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "academy/economy/ManagerSystem.h"
#include "academy/screens/ItemManagerLegendaryAbility.h"
#include "academy/screens/PopupManagerInfo.h"
#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
#include "core/tables/Tables.h"
#include "core/ui/UISystem.h"
#include "core/util/KrUtility.h"
#include "engine/animation/Animator.h"
#include "engine/assets/Fields.h"
#include "engine/base/BigInteger.h"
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
#include "game/TimeSystem.h"
#include "player/ManagerData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/OneTimeEventSystem.h"
#include "progression/TrophySystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/PopupLackCurrency.h"
#include "ui/HUDMaterial.h"
#include "ui/SwitchController.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupManagerLegendaryInfo);
ENGINE_DEFINE_FIELDS(PopupManagerLegendaryInfo) {
  using P = PopupManagerLegendaryInfo;
  // The keys are plain literals, separate from the member names: renaming a member does not rename
  // its key, and whatever looks a field up by name depends on the key.
  fields.Add("popupCloseBtn", &P::popupCloseBtn)
      .Add("hudTop", &P::hudTop)
      .Add("potionText", &P::potionText)
      .Add("leftBtn", &P::leftBtn)
      .Add("rightBtn", &P::rightBtn)
      .Add("powerUpAnim", &P::powerUpAnim)
      .Add("nameText", &P::nameText)
      .Add("managerIcon", &P::managerIcon)
      .Add("sliderRoot", &P::sliderRoot)
      .Add("slider", &P::slider)
      .Add("sliderText", &P::sliderText)
      .Add("sliderUpObj", &P::sliderUpObj)
      .Add("maxLevelObj", &P::maxLevelObj)
      .Add("doneObj", &P::doneObj)
      .Add("lvRootObj", &P::lvRootObj)
      .Add("levelText", &P::levelText)
      .Add("legendAbility", &P::legendAbility)
      .Add("autoAbilityObj", &P::autoAbilityObj)
      .Add("timeTitle", &P::timeTitle)
      .Add("timeText", &P::timeText)
      .Add("valueTitle", &P::valueTitle)
      .Add("valueText", &P::valueText)
      .Add("autoToggle", &P::autoToggle)
      .Add("autoToggleBtn", &P::autoToggleBtn)
      .Add("getGemBtn", &P::getGemBtn)
      .Add("upBtn", &P::upBtn)
      .Add("upText", &P::upText)
      .Add("unLockBtn", &P::unLockBtn)
      .Add("disableBtn", &P::disableBtn);
}

namespace {

const Localize* Texts() { return Config::Localize(); }
// Fetches the text table on each call instead of holding a pointer, so a text built after the
// table changes comes from the new one.
std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Texts(), key); }

// Switches the whole game object that carries the part, not just the component. An unassigned part
// is skipped.
void ShowPart(engine::Component* part, bool on) {
  if (part) KrUtility::SetActiveCheck(part->gameObject(), on);
}

// Start time 0 plays the state from its beginning, so a second "Upgrade" soon after the first
// starts over. An inactive animator is left alone.
void PlayState(engine::Animator* animator, const char* state) {
  if (animator && animator->isActiveAndEnabled()) animator->Play(state, 0, 0.0f);
}

// A plain cast without a range check: the table's stat_type numbers have to match the values of
// the enum.
LegendManagerStat StatOf(const Legendary_Manager_InfoData& row) { return static_cast<LegendManagerStat>(row.stat_type()); }

// The stats that get the extra ability block with a claim button or switch; SetBaseInfo hides that
// block for the others.
bool IsTimed(LegendManagerStat stat) { return stat == LegendManagerStat::Gem || stat == LegendManagerStat::MagicTreeAuto; }

}  // namespace

void PopupManagerLegendaryInfo::Awake() {
  UIBase::Awake();
  // The listeners hold a Ref and resolve it on each click, so a click that arrives when the popup
  // no longer resolves does nothing.
  engine::Ref<PopupManagerLegendaryInfo> self(this);
  auto bind = [self](engine::Button* button, void (PopupManagerLegendaryInfo::*action)()) {
    if (button)
      button->onClick().AddListener([self, action] {
        if (PopupManagerLegendaryInfo* popup = self.Get()) (popup->*action)();
      });
  };
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupManagerLegendaryInfo* popup = self.Get()) popup->Hide();
    });
  bind(rightBtn.Get(), &PopupManagerLegendaryInfo::OnClickRight);
  bind(leftBtn.Get(), &PopupManagerLegendaryInfo::OnClickLeft);
  // Three buttons share one handler. OnClickUpgrade works out from the record whether this is a
  // hire or a level-up and whether the price is covered, so it does not matter which button was
  // tapped.
  bind(upBtn.Get(), &PopupManagerLegendaryInfo::OnClickUpgrade);
  bind(unLockBtn.Get(), &PopupManagerLegendaryInfo::OnClickUpgrade);
  bind(disableBtn.Get(), &PopupManagerLegendaryInfo::OnClickUpgrade);
  bind(autoToggleBtn.Get(), &PopupManagerLegendaryInfo::OnClickAuto);
  bind(getGemBtn.Get(), &PopupManagerLegendaryInfo::OnClickGetGem);
}

void PopupManagerLegendaryInfo::OnEnable() {
  UIBase::OnEnable();
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().AddLocalizeRefresh(this);
}

// Ends what SetAutoAbilityInfo started: the uses-left subscription and the gem countdown.
// Resetting the handle lets this run twice in a row without stopping the same routine again.
void PopupManagerLegendaryInfo::ClearAbility() {
  abilityDispose.Clear();
  if (countdown_) StopCoroutine(countdown_);
  countdown_ = {};
}

// Undoes OnEnable and Init. It runs from both OnDisable and OnDestroy, so each step has to
// tolerate being repeated, and the root is checked because it may already be gone.
void PopupManagerLegendaryInfo::Release() {
  if (GameRoot* root = GameRoot::GetInstance()) root->UISystem().RemoveLocalizeRefresh(this);
  disposable.Clear();
  if (HUDMaterial* bar = hudTop.Get()) bar->Unbinding();
  ClearAbility();
}

void PopupManagerLegendaryInfo::OnDisable() {
  Release();
  UIBase::OnDisable();
}

void PopupManagerLegendaryInfo::OnDestroy() {
  Release();
  UIBase::OnDestroy();
}

void PopupManagerLegendaryInfo::OnHideBefore() {
  UIBase::OnHideBefore();
  // The mark of a gem purchase belongs to one visit; left on, it would label a later, ordinary
  // upgrade as bought.
  gemUpgrade = false;
}

void PopupManagerLegendaryInfo::OnHideAfter() { UIBase::OnHideAfter(); }

void PopupManagerLegendaryInfo::Init(int index) {
  // Init also runs for the arrow buttons while the popup is open. Dropping the old subscriptions
  // first keeps the previous manager's record from redrawing this one and stops handlers from
  // piling up.
  disposable.Clear();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (HUDMaterial* bar = hudTop.Get()) bar->Binding();
  ManagerSystem& managers = root->ManagerSystem();
  const Legendary_Manager_InfoData* row = managers.GetLegendManagerInfoTd(index);
  // Through the stat first: that look-up makes the Gem and MagicTreeAuto ability records when they are missing.
  std::shared_ptr<ManagerData> record = row ? managers.GetLegendManagerData(StatOf(*row)) : nullptr;
  // Without a row or record the popup forgets its manager before hiding. The null infoTd and
  // userData then make the other methods return early or skip their work.
  if (!row || !record) {
    engine::Log::Warning("PopupManagerLegendaryInfo: no Legendary_Manager_Info row or record for manager {}", index);
    Index = -1;
    infoTd = nullptr;
    userData.reset();
    ClearAbility();
    Hide();
    return;
  }
  Index = index;
  infoTd = row;
  userData = std::move(record);
  // Both calls read infoTd and userData, so they follow the assignments above. SetBaseInfo also
  // fills needCard and needPotion, which the potion subscription below uses as soon as it delivers
  // its first value.
  SetLeftRight();
  SetBaseInfo();
  engine::Ref<PopupManagerLegendaryInfo> self(this);
  auto changed = [self](const int&) {
    if (PopupManagerLegendaryInfo* popup = self.Get()) popup->SetChangedInfo();
  };
  // Skip(1) drops the current value handed over on subscribing, since SetBaseInfo has just drawn
  // it. The potion subscription below has no Skip because its first value is what fills
  // potionText.
  userData->level.AsObservable().Skip(1).Subscribe(changed).AddTo(disposable);
  userData->count.AsObservable().Skip(1).Subscribe(changed).AddTo(disposable);
  root->UserData()
      .Potion.Subscribe([self](const int& potion) {
        if (PopupManagerLegendaryInfo* popup = self.Get()) popup->OnChangePotion(potion);
      })
      .AddTo(disposable);
  gemUpgrade = false;
  PlayState(powerUpAnim.Get(), "Idle");
}

// The arrows stop only at hired managers, those with a level above 0. The record is found through
// the row's stat, as in Init.
bool PopupManagerLegendaryInfo::CanChangeManagerPopup(const Legendary_Manager_InfoData& row) const {
  GameRoot* root = GameRoot::GetInstance();
  const std::shared_ptr<ManagerData> record = root ? root->ManagerSystem().GetLegendManagerData(StatOf(row)) : nullptr;
  return record && record->level.Value() > 0;
}

void PopupManagerLegendaryInfo::SetLeftRight() {
  left = -1;
  right = -1;
  const Tables* tables = Tables::Instance();
  const Legendary_Manager_Info* table = tables ? tables->GetTable<Legendary_Manager_Info>() : nullptr;
  if (table) {
    const auto& rows = table->DataList();
    // Compares row pointers, so infoTd has to come from this same table; if it is not found, both
    // arrows stay hidden.
    const auto at = std::find_if(rows.begin(), rows.end(), [this](const auto& r) { return r.get() == infoTd; });
    if (at != rows.end()) {
      // Takes the nearest hired manager after the current row. There is no wrap-around: on the
      // last row the loop does not run and right stays -1.
      for (auto it = at + 1; it != rows.end(); ++it)
        if (*it && CanChangeManagerPopup(**it)) {
          right = (*it)->index();
          break;
        }
      // A reverse iterator made from a position points at the element before it. With the current
      // row at position 2, this tries 1 and then 0; at position 0 it equals rend and left stays
      // -1.
      for (auto it = std::make_reverse_iterator(at); it != rows.rend(); ++it)
        if (*it && CanChangeManagerPopup(**it)) {
          left = (*it)->index();
          break;
        }
    }
  }
  ShowPart(rightBtn.Get(), right != -1);
  ShowPart(leftBtn.Get(), left != -1);
}

void PopupManagerLegendaryInfo::SetBaseInfo() {
  if (!infoTd) return;
  if (engine::Image* icon = managerIcon.Get())
    if (Config* config = Config::Instance())
      icon->SetSprite(
          config->GetIconImg(engine::CompositeFormatter::Format("Icon_Avatar_Legendary_Manager_{0}", Index)).get());
  const LegendManagerStat stat = StatOf(*infoTd);
  KrUtility::SetActiveCheck(autoAbilityObj.Get(), IsTimed(stat));
  // Both controls are hidden first, and SetAutoAbilityInfo turns on the one that fits the stat. A
  // stat without the block thus leaves no button behind from the manager shown before.
  ShowPart(autoToggle.Get(), false);
  ShowPart(getGemBtn.Get(), false);
  if (IsTimed(stat)) SetAutoAbilityInfo();
  SetChangedInfo();
  RefreshText();
}

void PopupManagerLegendaryInfo::SetAutoAbilityInfo() {
  // Clearing first makes the method repeatable: it runs again after a hire and after each claim,
  // and would otherwise leave a second countdown or subscription running.
  ClearAbility();
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !infoTd || !userData) return;
  ManagerSystem& managers = root->ManagerSystem();
  const LegendManagerStat stat = StatOf(*infoTd);
  const int level = userData->level.Value();
  // Before hiring, the level is 0 and the block previews the values of level 1; at level 3 it
  // reads row 3.
  const Legendary_Manager_UpgradeData* row = managers.GetLegendManagerUpTd(Index, std::max(1, level));
  const std::shared_ptr<LegendManagerAbilityData> ability = managers.GetLegendManagerAbilityData(stat);
  const int statValue = row ? row->stat_value() : 0;
  if (stat == LegendManagerStat::MagicTreeAuto) {
    if (engine::Text* t = timeTitle.Get()) t->SetText(Localized("str_daily_limit_times"));
    if (engine::Text* t = timeText.Get()) t->SetText(LocalizeExtension::GetFormat(Texts(), "str_num", statValue));
    if (engine::Text* t = valueTitle.Get()) t->SetText(Localized("str_uses_left"));
    if (SwitchController* toggle = autoToggle.Get(); toggle && ability) toggle->SetToggle(ability->isAuto.Value());
    if (ability) {
      engine::Ref<PopupManagerLegendaryInfo> self(this);
      // No Skip here: the first value delivered on subscribing writes the uses left, and later
      // changes of the count overwrite it.
      ability->count
          .Subscribe([self](const int& count) {
            PopupManagerLegendaryInfo* popup = self.Get();
            if (engine::Text* t = popup ? popup->valueText.Get() : nullptr)
              t->SetText(LocalizeExtension::GetFormat(Texts(), "str_num", count));
          })
          .AddTo(abilityDispose);
    }
  } else if (stat == LegendManagerStat::Gem) {
    if (engine::Text* t = timeTitle.Get()) t->SetText(Localized("str_next_claim_in"));
    // Shows the full wait from the table as a starting text. For a hired manager the countdown
    // replaces it with the time really left; at level 0 no countdown starts and this text stays.
    if (engine::Text* t = timeText.Get()) t->SetText(ProjectUtility::GetTimeStringFormattingShort(statValue, true, true));
    if (engine::Text* t = valueTitle.Get()) t->SetText(Localized("str_claim_interval"));
    // The gems of one claim; the record's count is not the gem ability's.
    if (engine::Text* t = valueText.Get())
      t->SetText(LocalizeExtension::GetFormat(Texts(), "str_count", row ? row->stat_value_2() : 0));
    if (engine::Button* b = getGemBtn.Get())
      b->SetInteractable(level > 0 && managers.IsEnableLegendManagerAbility(LegendManagerStat::Gem));
    // The routine belongs to this object, so it is started only while the object is active in the
    // scene.
    if (level > 0 && ability && gameObject()->activeInHierarchy()) countdown_ = StartCoroutine(GemCountdown());
  }
  // Only the two timed stats get here, so "not MagicTreeAuto" means Gem. The claim button shows
  // even before hiring, though not interactable, while the switch waits for level 1.
  ShowPart(getGemBtn.Get(), stat != LegendManagerStat::MagicTreeAuto);
  ShowPart(autoToggle.Get(), stat == LegendManagerStat::MagicTreeAuto && level > 0);
}

// Reads resetTime anew on each tick instead of counting down a stored number, so a changed reset
// time or a late tick corrects itself.
void PopupManagerLegendaryInfo::GemTick() {
  GameRoot* root = GameRoot::GetInstance();
  const std::shared_ptr<LegendManagerAbilityData> ability =
      root ? root->ManagerSystem().GetLegendManagerAbilityData(LegendManagerStat::Gem) : nullptr;
  if (!ability) return;
  const double remaining = (ability->resetTime - TimeSystem::GetCurTime()).TotalSeconds();
  if (engine::Button* b = getGemBtn.Get()) b->SetInteractable(remaining <= 0);
  // Rounding up keeps the text and the button in step: with 0.2 seconds left it shows 1 second,
  // not 0, while the button is still locked. At zero or below the text turns to the ready message.
  if (engine::Text* t = timeText.Get())
    t->SetText(remaining > 0
                   ? ProjectUtility::GetTimeStringFormattingShort(static_cast<int>(std::ceil(remaining)), true, true)
                   : Localized("str_get_able"));
}

engine::Routine PopupManagerLegendaryInfo::GemCountdown() {
  engine::Ref<PopupManagerLegendaryInfo> self(this);
  // Ticks before the first wait, so the text is right at once. The loop has no end of its own
  // while the popup exists; ClearAbility stops it. The popup is resolved again after each wait
  // because it may have gone meanwhile.
  while (true) {
    PopupManagerLegendaryInfo* popup = self.Get();
    if (!popup) co_return;
    popup->GemTick();
    co_await engine::WaitForSeconds(1.0f);
  }
}

// Redraws what depends on level and cards, and stores the price that RefreshUpState and
// OnClickUpgrade work with.
void PopupManagerLegendaryInfo::SetChangedInfo() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !infoTd || !userData) return;
  ManagerSystem& managers = root->ManagerSystem();
  const int level = userData->level.Value();
  // The row of the current level holds the price of leaving it: at level 4, row 4 gives the cost
  // of reaching 5, and row 5 only supplies the stats to compare.
  const Legendary_Manager_UpgradeData* curTd = managers.GetLegendManagerUpTd(Index, level);
  const Legendary_Manager_UpgradeData* nextTd = managers.GetLegendManagerUpTd(Index, level + 1);
  if (ItemManagerLegendaryAbility* ability = legendAbility.Get()) ability->Set(StatOf(*infoTd), curTd, nextTd);
  needCard = curTd ? curTd->need_card() : 0;
  needPotion = curTd ? PopupManagerInfo::DiscountedPotion(
                           curTd->need_potion(),
                           root->TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Cost_Manager))
                     : 0;
  const bool unlocked = level > 0;
  // A missing upgrade row shows the maximum look.
  const bool belowMax = curTd && level < infoTd->max_level();
  KrUtility::SetActiveCheck(lvRootObj.Get(), unlocked);
  ShowPart(upBtn.Get(), unlocked && belowMax);
  KrUtility::SetActiveCheck(sliderRoot.Get(), belowMax);
  KrUtility::SetActiveCheck(maxLevelObj.Get(), !belowMax);
  KrUtility::SetActiveCheck(doneObj.Get(), !belowMax);
  // With level 0, a price of 10 cards and 7 owned, neither the unlock nor the upgrade button
  // shows, only the slider at 7/10. The tenth card brings up the unlock button.
  ShowPart(unLockBtn.Get(), !unlocked && belowMax && userData->count.Value() >= needCard);
  if (engine::Image* icon = managerIcon.Get()) {
    Config* config = Config::Instance();
    // A null material puts the icon back to its normal look, which matters when the arrows move on
    // from a manager not yet hired.
    icon->SetMaterial(!unlocked && config ? config->ImgGrayMat.Get() : nullptr);
  }
  if (engine::Text* t = levelText.Get()) t->SetText(std::to_string(level));
  if (engine::Text* t = upText.Get()) t->SetText(std::to_string(needPotion));
  if (engine::Slider* bar = slider.Get()) {
    // The maximum goes in before the value, so that the new count is not measured against the
    // previous manager's range.
    bar->SetMaxValue(static_cast<float>(needCard));
    bar->SetValue(static_cast<float>(userData->count.Value()));
  }
  if (engine::Text* t = sliderText.Get())
    t->SetText(engine::CompositeFormatter::Format("{0}/{1}", userData->count.Value(), needCard));
  // Comes last because it compares against the needCard and needPotion set above.
  RefreshUpState(root->UserData().Potion.Value());
}

void PopupManagerLegendaryInfo::RefreshUpState(int potion) {
  const int count = userData ? userData->count.Value() : 0;
  KrUtility::SetActiveCheck(sliderUpObj.Get(), count >= needCard && potion >= needPotion);
  // The button stays clickable even when cards or potions are short: the tap then leads to the
  // purchase popup. Only the arrow mark on the slider tells whether the price is covered.
  if (engine::Button* b = upBtn.Get()) b->SetInteractable(true);
}

// Looks the name up again from its key, so it can be called whenever the language changes. Before
// Init there is no row, and SetChangedInfo returns by itself.
void PopupManagerLegendaryInfo::RefreshText() {
  if (infoTd)
    if (engine::Text* t = nameText.Get()) t->SetText(Localized(infoTd->name()));
  SetChangedInfo();
}

void PopupManagerLegendaryInfo::OnChangePotion(int potion) {
  if (engine::Text* t = potionText.Get()) t->SetText(std::to_string(potion));
  RefreshUpState(potion);
}

// Runs in one of two ways: with the price covered it pays and levels up; otherwise it opens the
// purchase popup, whose callback may call this method again.
void PopupManagerLegendaryInfo::OnClickUpgrade() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !infoTd || !userData) return;
  ManagerSystem& managers = root->ManagerSystem();
  UserDataSystem& user = root->UserData();
  const int level = userData->level.Value();
  const Legendary_Manager_UpgradeData* row = managers.GetLegendManagerUpTd(Index, level);
  // The maximum row asks -1 cards and a missing row nothing: neither is a price to pay.
  if (level >= infoTd->max_level() || !row || row->need_card() < 0) {
    gemUpgrade = false;
    return;
  }
  // Only the missing part is offered, floored at zero: 10 cards needed and 7 owned gives 3, while
  // 200 potions needed and 500 owned gives 0, not -300.
  const int cardShort = std::max(0, needCard - userData->count.Value());
  const int potionShort = std::max(0, needPotion - user.Potion.Value());
  if (cardShort > 0 || potionShort > 0) {
    const int idx = Index;
    const int grade = infoTd->grade();
    engine::Ref<PopupManagerLegendaryInfo> self(this);
    // The shortages are captured as they were when the offer opened, so what is granted matches
    // what was offered even if the record or the popup changes meanwhile.
    auto buy = [self, idx, grade, cardShort, potionShort] {
      GameRoot* r = GameRoot::GetInstance();
      if (!r) return;
      r->UserData().SetReward(Config::TypeCurrency, Config::IdPotion, engine::BigInteger(potionShort), true);
      // Cards of the legend grade are not granted in this callback; only potions are.
      if (grade != ManagerSystem::LegendGrade)
        r->UserData().SetReward(Config::TypeManager, idx, engine::BigInteger(cardShort), true);
      PopupManagerLegendaryInfo* popup = self.Get();
      // The goods above are granted regardless, but the level-up goes on only if the popup still
      // shows the same manager; otherwise it would be spent on another one.
      if (!popup || popup->Index != idx) return;
      if (cardShort > 0) popup->gemUpgrade = true;
      // Retries at once when this callback has covered the whole shortage. For legend grade with
      // cards missing, a retry would find them still short and reopen the offer, so the mark set
      // above waits for the player's next tap.
      if (grade != ManagerSystem::LegendGrade || cardShort == 0) popup->OnClickUpgrade();
    };
    root->UISystem().OpenUI<PopupLackCurrency>([idx, grade, cardShort, potionShort, buy](PopupLackCurrency* popup) {
      popup->InitManager(idx, grade, cardShort, potionShort, buy);
    });
    gemUpgrade = false;
    return;
  }
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->PlaySound("LevelUp");
  // Payment comes before LevelUp: a new level triggers SetChangedInfo, which replaces needPotion
  // and needCard with the next level's price. Paying afterwards would charge the wrong amount.
  user.SetReward(Config::TypeCurrency, Config::IdPotion, engine::BigInteger(-needPotion), true);
  user.SetReward(Config::TypeManager, Index, engine::BigInteger(-needCard), true);
  if (level == 0)
    if (engine::Image* icon = managerIcon.Get()) icon->SetMaterial(nullptr);
  managers.LevelUp(Index);
  // Read back from the record, not assumed to be level + 1, so the animation and the analytics
  // event follow what LevelUp really did.
  const int newLevel = userData->level.Value();
  if (newLevel > 1) PlayState(powerUpAnim.Get(), "Upgrade");
  // Hired: the ability block is built again with its switch or claim button live.
  if (newLevel == 1) SetBaseInfo();
  if (ItemManagerLegendaryAbility* ability = legendAbility.Get()) ability->PlayUpgrade();
  root->OneTimeEventSystem().AddPoint(OneTimeEventSystem::AddPointType::StudentManagerUp);
  const StageData* stage = user.mainData ? user.mainData->StageData.get() : nullptr;
  // Stage and fame level are sent as 0 when there is no stage data. The type is 1 only when
  // missing cards were bought through the offer; a purchase of potions alone counts as 0. The mark
  // is therefore cleared after this call.
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_prof",
                            {KrParameter("stage", int64_t{stage ? stage->StageIdx : 0}),
                             KrParameter("lv", int64_t{stage ? stage->FamePoint.Value() : 0}),
                             KrParameter("prof", int64_t{Index}), KrParameter("prof_lv", int64_t{newLevel}),
                             KrParameter("type", int64_t{gemUpgrade ? 1 : 0})});
  gemUpgrade = false;
}

void PopupManagerLegendaryInfo::OnClickGetGem() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !infoTd || !userData) return;
  ManagerSystem& managers = root->ManagerSystem();
  const LegendManagerStat stat = StatOf(*infoTd);
  // The button is live only when a claim is due; a tap that comes anyway claims nothing.
  if (stat != LegendManagerStat::Gem || userData->level.Value() < 1 || !managers.IsEnableLegendManagerAbility(stat))
    return;
  const Legendary_Manager_UpgradeData* row = managers.GetLegendManagerUpTd(Index, userData->level.Value());
  // A missing row gives 0 gems for the effect instead of failing.
  const int gems = row ? row->stat_value_2() : 0;
  managers.UseLegendManagerAbility(stat);
  GoodsEffectOptions options;
  options.isCenterStart = true;
  options.ispopup = true;
  options.delayOnEnd = 0.5f;
  options.reward = true;
  ProjectUtility::PlayGoodsEffect(Config::TypeCurrency, Config::IdCash, engine::BigInteger(gems), options);
  // Rebuilds the block after the claim, so the button state is checked anew and the countdown
  // starts over from the record.
  SetAutoAbilityInfo();
}

void PopupManagerLegendaryInfo::OnClickAuto() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !infoTd) return;
  const std::shared_ptr<LegendManagerAbilityData> ability =
      root->ManagerSystem().GetLegendManagerAbilityData(StatOf(*infoTd));
  if (!ability) return;
  // The record is changed first and the switch then copies it. No subscription watches isAuto
  // here, so without the second step the switch would keep its old position.
  ability->isAuto.SetValue(!ability->isAuto.Value());
  if (SwitchController* toggle = autoToggle.Get()) toggle->SetToggle(ability->isAuto.Value());
}

}  // namespace Kestrune
