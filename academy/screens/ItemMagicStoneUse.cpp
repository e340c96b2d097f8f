/*
 * Draws one ability row and sells its next level for magic stones or gems. Init binds the row to a
 * table type and a player record and subscribes to the record's level; ChangeLevel redraws prices,
 * values and buttons from that level. A purchase goes from a click handler through the cost check
 * and the charge to Bought, which raises the level, and that change comes back through the
 * subscription as a redraw. Subscriptions sit in two groups: disposables lasts for one Init,
 * priceDispose for one ChangeLevel.
 */
#include "academy/screens/ItemMagicStoneUse.h"

#include <string>

#include "academy/economy/MagicStoneSystem.h"
#include "academy/screens/UpgradeStep.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/ManagerTables.h"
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
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/MagicStoneAbility.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "progression/TrophySystem.h"
#include "services/KrAnalyticsProp.h"
#include "ui/ButtonPressed.h"
#include "ui/PopupToastmessageSimple.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemMagicStoneUse);
ENGINE_DEFINE_FIELDS(ItemMagicStoneUse) {
  using I = ItemMagicStoneUse;
  fields.Add("nameText", &I::nameText)
      .Add("iconImage", &I::iconImage)
      .Add("levelText", &I::levelText)
      .Add("levelLockObj", &I::levelLockObj)
      .Add("curValueText", &I::curValueText)
      .Add("nextValueText", &I::nextValueText)
      .Add("nextValueObjs", &I::nextValueObjs)
      .Add("done", &I::done)
      .Add("upgradeBtn", &I::upgradeBtn)
      .Add("upgradeDisableBtn", &I::upgradeDisableBtn)
      .Add("upgradeGemBtn", &I::upgradeGemBtn)
      .Add("upgradeGemDisableBtn", &I::upgradeGemDisableBtn)
      .Add("unlockBtn", &I::unlockBtn)
      .Add("unlockDisableBtn", &I::unlockDisableBtn)
      .Add("unlockGemBtn", &I::unlockGemBtn)
      .Add("unlockGemDisableBtn", &I::unlockGemDisableBtn)
      .Add("lockBtn", &I::lockBtn)
      .Add("lockText", &I::lockText)
      .Add("priceText", &I::priceText)
      .Add("priceGemText", &I::priceGemText)
      .Add("btnIconImage", &I::btnIconImage)
      .Add("btnIconGemImage", &I::btnIconGemImage)
      .Add("FxUnlock", &I::FxUnlock);
}

namespace {

GameRoot* Root() { return GameRoot::GetInstance(); }

std::string Localized(const std::string& key) { return LocalizeExtension::GetString(Config::Localize(), key); }

template <class A>
std::string Formatted(const std::string& key, const A& arg) {
  return LocalizeExtension::GetFormat(Config::Localize(), key, arg);
}

bool ContentOpen(ContentsOpenIndex key) {
  GameRoot* root = Root();
  return root && root->ContentsOpenSystem().IsOpen(key);
}

void Show(engine::GameObject* obj, bool on) { KrUtility::SetActiveCheck(obj, on); }
template <class C>
void Show(const engine::Ref<C>& part, bool on) {
  if (C* c = part.Get()) KrUtility::SetActiveCheck(c->gameObject(), on);
}
template <class C>
bool Shown(const engine::Ref<C>& part) {
  C* c = part.Get();
  return c && c->gameObject()->activeSelf();
}

}  // namespace

// Learning and raising share one handler per currency because both simply add a level: learning is
// the step from 0 to 1. The handlers capture a Ref and test it, so a call that finds the row gone
// does nothing.
void ItemMagicStoneUse::Awake() {
  engine::Ref<ItemMagicStoneUse> self(this);
  auto upgrade = [self] {
    if (ItemMagicStoneUse* row = self.Get()) row->OnClickUpgrade();
  };
  auto upgradeGem = [self] {
    if (ItemMagicStoneUse* row = self.Get()) row->OnClickUpgradeGem();
  };
  if (ButtonPressed* b = upgradeBtn.Get()) b->OnPressed.AddListener(upgrade);
  for (engine::Button* b : {unlockBtn.Get(), unlockDisableBtn.Get(), upgradeDisableBtn.Get()})
    if (b) b->onClick().AddListener(upgrade);
  if (ButtonPressed* b = upgradeGemBtn.Get()) b->OnPressed.AddListener(upgradeGem);
  for (engine::Button* b : {unlockGemBtn.Get(), upgradeGemDisableBtn.Get(), unlockGemDisableBtn.Get()})
    if (b) b->onClick().AddListener(upgradeGem);
  if (engine::Button* b = lockBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemMagicStoneUse* row = self.Get()) row->OnClickLock();
    });
}

// SubscribeEffect switches the unlock effect on and nothing else here turns it off, so it is reset
// whenever the row is enabled.
void ItemMagicStoneUse::OnEnable() { Show(FxUnlock.Get(), false); }

// OnEnable does not restore the subscriptions dropped here, so a row that was disabled follows its
// level again only after another Init.
void ItemMagicStoneUse::OnDisable() { Clear(); }

void ItemMagicStoneUse::OnDestroy() { Clear(); }

void ItemMagicStoneUse::Clear() {
  disposables.Clear();
  priceDispose.Clear();
}

engine::Transform* ItemMagicStoneUse::GetUpBtnTrans() const {
  const ButtonPressed* b = upgradeBtn.Get();
  return b ? b->transform() : nullptr;
}

engine::BigInteger ItemMagicStoneUse::Discounted(const engine::BigInteger& price, int percent) {
  return UpgradeStep::Discounted(price, percent);
}

// Clears first so that a reused row stops listening to its former ability. A missing type row or
// player record hides the object, and the success path does not activate it again: a caller
// reusing such a row has to do that.
void ItemMagicStoneUse::Init(int idx) {
  Clear();
  index = idx;
  GameRoot* root = Root();
  const Tables* tables = Tables::Instance();
  const auto* types = tables ? tables->GetTable<MagicStone_Ability_Type>() : nullptr;
  ttd = types ? types->GetData(idx) : nullptr;
  atd = tables ? tables->GetTable<MagicStone_Ability>() : nullptr;
  userData.reset();
  if (root) {
    const auto& list = root->UserData().MagicStoneAbilityList;
    if (auto it = list.find(idx); it != list.end()) userData = it->second;
  }
  if (!ttd || !userData) {
    engine::Log::Warning("ItemMagicStoneUse: ability {} has no MagicStone_Ability_Type row or no record; hidden", idx);
    KrUtility::SetActiveCheck(gameObject(), false);
    return;
  }
  // Holds a localization key, not finished text: ChangeLevel formats the current and the next
  // value through it.
  valueFormat = ttd->ability_type();
  if (engine::Text* t = nameText.Get()) t->SetText(Localized(ttd->name()));
  if (Config* config = Config::Instance()) {
    if (engine::Image* icon = iconImage.Get())
      icon->SetSprite(config->GetIconImg(engine::CompositeFormatter::Format(IconFormat, idx)).get());
    const auto stone = config->GetCurrencyImg(Config::IdMagicStone, false);
    const auto gem = config->GetCurrencyImg(Config::IdCash, false);
    for (const auto& image : btnIconImage)
      if (engine::Image* i = image.Get()) i->SetSprite(stone.get());
    for (const auto& image : btnIconGemImage)
      if (engine::Image* i = image.Get()) i->SetSprite(gem.get());
  }
  engine::Ref<ItemMagicStoneUse> self(this);
  // Level-dependent text is left to ChangeLevel, reached through this subscription, so the tables,
  // record and format have to be in place before it.
  userData->level
      .Subscribe([self](const int& level) {
        if (ItemMagicStoneUse* row = self.Get()) row->ChangeLevel(level);
      })
      .AddTo(disposables);
}

// Re-reads the localized strings without rebinding: the name is otherwise written just in Init,
// and ChangeLevel rewrites the rest.
void ItemMagicStoneUse::RefreshText() {
  if (!ttd || !userData) return;
  if (engine::Text* t = nameText.Get()) t->SetText(Localized(ttd->name()));
  ChangeLevel(userData->level.Value());
}

// The row of the level held now gives the current value and the price of leaving that level; the
// row above it gives the value to be gained. At level 3 of ability 2, {3, 2} supplies cost and
// current value and {4, 2} the next value.
void ItemMagicStoneUse::ChangeLevel(int level) {
  // A redraw may add balance or prerequisite subscriptions further down; without this they would
  // pile up with the level changes.
  priceDispose.Clear();
  if (!ttd || !userData) return;
  Show(levelLockObj.Get(), level < 1);
  Show(levelText, level > 0);
  if (engine::Text* t = levelText.Get()) t->SetText(Formatted(LevelKey, level));

  const int current = userData->level.Value();
  const MagicStone_AbilityData* row = atd ? atd->GetData({current, index}) : nullptr;
  if (!row && warnedLevel_ != current) {
    warnedLevel_ = current;
    engine::Log::Warning("ItemMagicStoneUse: MagicStone_Ability has no row ({}, {}); shown at its maximum", current,
                         index);
  }
  GameRoot* root = Root();
  const int discount =
      root ? root->TrophySystem().GetValueTrophy(TrophySystem::TrophyType::Main_Cost_MagicStone) : 0;
  // A missing row gets the negative price that also marks a maximum below. OnClickUpgrade refuses
  // prices of zero or less, so such a level cannot be bought.
  price = engine::BigInteger(row ? row->upgrade_cost() : -1);
  priceGem = row ? row->upgrade_cost_gem() : 0;
  price = Discounted(price, discount);
  priceGem = Discounted(priceGem, discount);

  const std::string priceLabel = ProjectUtility::GetRewardValueToString(Config::TypeCurrency, Config::IdMagicStone, price);
  for (const auto& label : priceText)
    if (engine::Text* t = label.Get()) t->SetText(priceLabel);
  for (const auto& label : priceGemText)
    if (engine::Text* t = label.Get()) t->SetText(std::to_string(priceGem));
  if (engine::Text* t = curValueText.Get()) t->SetText(Formatted(valueFormat, row ? row->value() : 0));

  Show(done.Get(), false);
  Show(unlockBtn, false);
  Show(lockBtn, false);
  Show(unlockGemBtn, false);

  const MagicStone_AbilityData* next = atd ? atd->GetData({level + 1, index}) : nullptr;
  // The maximum is a missing current row, a negative cost or the lack of a higher row, so a table
  // can end an ability either with a negative cost or by simply stopping.
  if (!row || price < engine::BigInteger(0) || !next) {
    Show(upgradeBtn, false);
    Show(upgradeGemBtn, false);
    for (const auto& obj : nextValueObjs) Show(obj.Get(), false);
    Show(done.Get(), true);
    CheckCost();
    return;
  }
  for (const auto& obj : nextValueObjs) Show(obj.Get(), true);
  if (engine::Text* t = nextValueText.Get()) t->SetText(Formatted(valueFormat, next->value()));

  // Despite its name this gates the buttons paid in stones. The gem buttons ignore it, and the two
  // click handlers make the same distinction.
  const bool gemOpen = ContentOpen(ContentsOpenIndex::MiniGameOpen);
  MagicStoneSystem* stones = root ? &root->MagicStoneSystem() : nullptr;
  if (level == 0) {
    Show(upgradeBtn, false);
    Show(upgradeGemBtn, false);
    // Both conditions have to hold before the ability can be learned. If either fails the lock
    // button appears, and its text speaks of closed content when that is the sole obstacle.
    const bool learnable = stones && stones->IsUnlock(index);
    const bool contentOpen = stones && stones->IsContentOpen(index);
    Show(unlockBtn, learnable && contentOpen && gemOpen && price > engine::BigInteger(0));
    Show(unlockGemBtn, learnable && contentOpen && priceGem > 0);
    Show(lockBtn, !(learnable && contentOpen));
    // No balance can help until the prerequisite ability moves, so the row watches that ability
    // instead. This path returns before the balance subscriptions, hence the direct CheckCost,
    // which hides the disabled looks.
    if (!learnable) {
      if (engine::Text* t = lockText.Get()) t->SetText(Localized(NoUnlockKey));
      CheckCost();
      SubscribeEffect();
      return;
    }
    if (engine::Text* t = lockText.Get()) t->SetText(Localized(contentOpen ? NoUnlockKey : ContentClosedKey));
  } else {
    Show(upgradeBtn, gemOpen && price > engine::BigInteger(0));
    Show(upgradeGemBtn, priceGem > 0);
  }
  if (root) {
    engine::Ref<ItemMagicStoneUse> self(this);
    auto check = [self](const int&) {
      if (ItemMagicStoneUse* r = self.Get()) r->CheckCost();
    };
    // A balance change affects what can be afforded but not the prices, so CheckCost is enough and
    // the row is not redrawn.
    root->UserData().MagicStone.Subscribe(check).AddTo(priceDispose);
    root->UserData().Cash.Subscribe(check).AddTo(priceDispose);
  }
}

// Has to run after the main buttons were shown or hidden, because the disabled looks are derived
// from their state. With 100 stones and a price of 120, a shown upgradeBtn stops being
// interactable and upgradeDisableBtn appears. The final false merely asks; the click handlers pass
// true.
void ItemMagicStoneUse::CheckCost() {
  const bool stones = ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdMagicStone, price, false);
  const bool gems = ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdCash, engine::BigInteger(priceGem), false);
  if (engine::Button* b = unlockBtn.Get()) b->SetInteractable(stones);
  if (ButtonPressed* b = upgradeBtn.Get()) b->SetInteractable(stones);
  if (engine::Button* b = unlockGemBtn.Get()) b->SetInteractable(gems);
  if (ButtonPressed* b = upgradeGemBtn.Get()) b->SetInteractable(gems);
  // Each disabled look stands in for its button while the button is shown but cannot be afforded; its tap runs
  // the same handler, whose cost check opens the shortage screen.
  Show(unlockDisableBtn, Shown(unlockBtn) && !stones);
  Show(upgradeDisableBtn, Shown(upgradeBtn) && !stones);
  Show(unlockGemDisableBtn, Shown(unlockGemBtn) && !gems);
  Show(upgradeGemDisableBtn, Shown(upgradeGemBtn) && !gems);
}

// Watches the level of the ability named by before_index, so a locked row opens by itself once
// IsUnlock agrees. Without a record for that ability nothing is watched and the row stays locked
// until something else redraws it.
void ItemMagicStoneUse::SubscribeEffect() {
  GameRoot* root = Root();
  if (!root || !ttd) return;
  const auto& list = root->UserData().MagicStoneAbilityList;
  auto it = list.find(ttd->before_index());
  if (it == list.end() || !it->second) return;
  engine::Ref<ItemMagicStoneUse> self(this);
  it->second->level
      .Subscribe([self](const int&) {
        ItemMagicStoneUse* row = self.Get();
        GameRoot* r = Root();
        if (!row || !r || !r->MagicStoneSystem().IsUnlock(row->index)) return;
        Show(row->FxUnlock.Get(), true);
        // The level is still 0 here: this watch is set up in the level 0 branch, and a level
        // change would have cleared it. ChangeLevel now finds the ability learnable and shows the
        // unlock buttons that apply.
        row->ChangeLevel(0);
      })
      .AddTo(priceDispose);
}

// Reads the live level and conditions rather than trusting what the buttons show. A true result
// also guarantees the GameRoot and the record, which the click handlers and Bought then use
// unchecked.
bool ItemMagicStoneUse::CanBuy() const {
  GameRoot* root = Root();
  if (!root || !userData || !atd) return false;
  const int level = userData->level.Value();
  return atd->GetData({level + 1, index}) && root->MagicStoneSystem().IsUnlock(index) &&
         root->MagicStoneSystem().IsContentOpen(index);
}

void ItemMagicStoneUse::OnClickUpgrade() {
  // Bought only while a next level can be had: the disabled looks are tappable at any level.
  if (price <= engine::BigInteger(0) || !CanBuy() || !ContentOpen(ContentsOpenIndex::MiniGameOpen)) return;
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdMagicStone, price, true)) return;
  GameRoot* root = Root();
  // The charge is a negative reward. price has to be used before the level rises, because
  // ChangeLevel then overwrites it with the cost of the following step.
  root->UserData().SetReward(Config::TypeCurrency, Config::IdMagicStone, engine::BigInteger(0) - price, true);
  Bought(static_cast<int>(price.ToInt64()), 0);
}

void ItemMagicStoneUse::OnClickUpgradeGem() {
  if (priceGem <= 0 || !CanBuy()) return;
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdCash, engine::BigInteger(priceGem), true)) return;
  GameRoot* root = Root();
  const int spent = priceGem;
  root->UserData().SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(-spent), true);
  Bought(0, spent);
}

// Expects the payment to be done, with one of the two amounts zero. The local record keeps the
// data alive and reachable even if a listener woken by the new level rebinds the row.
void ItemMagicStoneUse::Bought(int stone, int gem) {
  GameRoot* root = Root();
  const std::shared_ptr<MagicStoneAbility> record = userData;
  const int before = record->level.Value();
  // Logged before the level rises, so the entry carries the level being left: learning an ability
  // logs 0.
  SendLog(before, stone, gem);
  if (gem > 0) ProjectUtility::ConsumeCashLog(gem, KrAnalyticsProp::LogCostCashType::MagicStoneAbility);
  record->level.SetValue(before + 1);
  record->ischecked = false;
  root->MagicStoneSystem().ApplyUpgrade(record->idx);
  root->MagicStoneSystem().CheckAbility();
}

// The stage fields fall back to 0 when there is no stage. "lv" carries the stage's FamePoint,
// while "level" is the ability's level.
void ItemMagicStoneUse::SendLog(int level, int stone, int gem) const {
  GameRoot* root = Root();
  const StageData* stage = root && root->UserData().mainData ? root->UserData().mainData->StageData.get() : nullptr;
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_chamber",
                            {{"stage", static_cast<int64_t>(stage ? stage->StageIdx : 0)},
                             {"lv", static_cast<int64_t>(stage ? stage->FamePoint.Value() : 0)},
                             {"ability_type", static_cast<int64_t>(userData->idx)},
                             {"level", static_cast<int64_t>(level)},
                             {"stone", static_cast<int64_t>(stone)},
                             {"gem", static_cast<int64_t>(gem)}});
}

// The toast is for an ability whose content is open but which is still locked; with closed content
// the tap does nothing.
void ItemMagicStoneUse::OnClickLock() {
  GameRoot* root = Root();
  if (!root || !userData || !root->MagicStoneSystem().IsContentOpen(userData->idx)) return;
  root->UISystem().OpenUI<PopupToastmessageSimple>([](PopupToastmessageSimple* toast) {
    if (toast) toast->ShowKey(NoUnlockToastKey);
  });
}

}  // namespace Kestrune
