/*
 * Draws an upgrade row and buys its next level, for one record or for a list of lane records. The
 * two Set overloads choose the mode: each stores its data, redraws on money changes and binds the
 * buttons to the matching click handler, and both modes end in Show for price and button state. A
 * click reads level, maximum and price anew, pays, raises the level and then redraws. The row
 * keeps no copy of level or price, so each redraw asks the records and the economy.
 */
#include "academy/screens/ItemPromoteUpgrade.h"

#include <utility>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/UpgradeStep.h"
#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "player/ClassData.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "ui/ButtonPressed.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemPromoteUpgrade);
ENGINE_DEFINE_FIELDS(ItemPromoteUpgrade) {
  using I = ItemPromoteUpgrade;
  fields.Add("priceText", &I::priceText)
      .Add("valueText", &I::valueText)
      .Add("upBtn", &I::upBtn)
      .Add("upDisableBtn", &I::upDisableBtn)
      .Add("type", &I::type);
}

namespace {

StageData* Stage() {
  GameRoot* root = GameRoot::GetInstance();
  UserDataMain* main = root ? root->UserData().mainData.get() : nullptr;
  return main ? main->StageData.get() : nullptr;
}

engine::BigInteger Money() {
  const StageData* stage = Stage();
  return stage ? stage->Money.Value() : engine::BigInteger(0);
}

// Adds one step with no look at the maximum; the click handlers test level < max before they pay.
// A null record, a type outside levelProp or an empty entry is skipped.
void RaiseLevel(PromoteData* record, int type) {
  if (!record || type < 0 || type >= static_cast<int>(record->levelProp.size())) return;
  if (const auto& level = record->levelProp[static_cast<size_t>(type)]) level->SetValue(level->Value() + 1);
}

}  // namespace

int ItemPromoteUpgrade::LevelOf(const PromoteData* record) const {
  if (!record || type < 0 || type >= static_cast<int>(record->levelProp.size())) return 0;
  const auto& level = record->levelProp[static_cast<size_t>(type)];
  return level ? level->Value() : 0;
}

void ItemPromoteUpgrade::Set(int upgradeType, const Student_PromoteData* tableData,
                             std::shared_ptr<PromoteData> promoteData) {
  // The old subscription goes first, so a row set again does not redraw once for each earlier Set.
  disposables.Clear();
  type = upgradeType;
  td = tableData;
  pd = std::move(promoteData);
  pdList.clear();
  // The data is stored before subscribing because the callback draws from type and pd. With no
  // stage there is no money to follow, so the row is drawn once directly.
  if (StageData* stage = Stage()) {
    engine::Ref<ItemPromoteUpgrade> self(this);
    stage->Money
        .Subscribe([self](const engine::BigInteger&) {
          if (ItemPromoteUpgrade* item = self.Get()) item->Refresh();
        })
        .AddTo(disposables);
  } else {
    Refresh();
  }
  Bind(false);
}

void ItemPromoteUpgrade::Set(int upgradeType, std::vector<std::shared_ptr<PromoteData>> promoteData) {
  disposables.Clear();
  type = upgradeType;
  // Emptying pd keeps the two modes apart: Refresh and OnClickLevelUp do nothing without it.
  td = nullptr;
  pd = nullptr;
  pdList = std::move(promoteData);
  if (StageData* stage = Stage()) {
    engine::Ref<ItemPromoteUpgrade> self(this);
    stage->Money
        .Subscribe([self](const engine::BigInteger&) {
          if (ItemPromoteUpgrade* item = self.Get()) item->RefreshField();
        })
        .AddTo(disposables);
  } else {
    RefreshField();
  }
  Bind(true);
}

// The mode is captured by value, and both buttons get the same handler. A listener id of -1 means
// none is bound yet.
void ItemPromoteUpgrade::Bind(bool field) {
  engine::Ref<ItemPromoteUpgrade> self(this);
  auto handler = [self, field] {
    ItemPromoteUpgrade* item = self.Get();
    if (!item) return;
    if (field)
      item->OnClickLevelUpField();
    else
      item->OnClickLevelUp();
  };
  // A row set again (a page shown again, another room) keeps one handler on each button.
  if (ButtonPressed* up = upBtn.Get()) {
    if (upListener_ >= 0) up->OnPressed.RemoveListener(upListener_);
    upListener_ = up->OnPressed.AddListener(handler);
  }
  if (engine::Button* twin = upDisableBtn.Get()) {
    if (disableListener_ >= 0) twin->onClick().RemoveListener(disableListener_);
    disableListener_ = twin->onClick().AddListener(handler);
  }
}

// Equal money is enough: with 80 money, price 80, level 3 and maximum 10 the button is live and
// its twin hidden; with 79 the button is not interactable and the twin is shown. At level 10 both
// are hidden.
void ItemPromoteUpgrade::Show(const engine::BigInteger& price, int level, int max) {
  if (engine::Text* text = priceText.Get()) text->SetText(KrUtility::CalculateMoneyToString(price));
  const bool affordable = Money() >= price;
  ButtonPressed* up = upBtn.Get();
  if (up) {
    up->SetInteractable(affordable);
    // Hidden at the maximum, which also drops a hold in progress.
    KrUtility::SetActiveCheck(up->gameObject(), level < max);
  }
  // Asked after the button's own visibility is set, so the twin follows it; with no upBtn the twin
  // is hidden as well.
  const bool shown = up && up->gameObject()->activeSelf();
  KrUtility::SetActiveCheck(upDisableBtn, shown && !affordable);
}

void ItemPromoteUpgrade::Refresh() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !pd) return;
  StageSupportManager& economy = root->StageSupportManager();
  const int level = LevelOf(pd.get());
  const engine::BigInteger price = economy.GetPromoteLevelPrice(type, pd->idx, level);
  const int max = economy.GetPromoteMaxLevel(type, pd->idx);
  // A type other than these two leaves the value text alone but still gets its price and buttons.
  if (engine::Text* text = valueText.Get()) {
    if (type == Config::PromoteLevelIndexPerson)
      text->SetText(LocalizeExtension::GetFormat(Config::Localize(), PlusKey,
                                                 economy.GetPromotePersonLevelValue(pd->idx, level)));
    else if (type == Config::PromoteLevelIndexTime)
      text->SetText(LocalizeExtension::GetFormat(Config::Localize(), SecondKey,
                                                 economy.GetPromoteTimeLevelValue(pd->idx, level)));
  }
  Show(price, level, max);
}

void ItemPromoteUpgrade::RefreshField() {
  GameRoot* root = GameRoot::GetInstance();
  const PromoteData* last = pdList.empty() ? nullptr : pdList.back().get();
  if (!root || !last) return;
  StageSupportManager& economy = root->StageSupportManager();
  const int level = LevelOf(last);
  const engine::BigInteger price = economy.GetPromoteLevelPrice(type, last->idx, level);
  const int max = economy.GetPromoteMaxLevel(type, last->idx);
  if (engine::Text* text = valueText.Get(); text && type == Config::PromoteLevelIndexTime) {
    // The way through the field takes every lane's exam; the lanes move up together, so the last one's level
    // stands for all.
    float total = 0;
    // Each record is asked by its own idx at the shared level: lanes giving 2, 3 and 4 make a
    // total of 9. Null records add nothing.
    for (const auto& record : pdList)
      if (record) total += economy.GetPromoteTimeLevelValue(record->idx, level);
    text->SetText(LocalizeExtension::GetFormat(Config::Localize(), SecondKey, total));
  }
  Show(price, level, max);
}

void ItemPromoteUpgrade::OnClickLevelUp() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !pd) return;
  StageSupportManager& economy = root->StageSupportManager();
  const int level = LevelOf(pd.get());
  const int max = economy.GetPromoteMaxLevel(type, pd->idx);
  const engine::BigInteger price = economy.GetPromoteLevelPrice(type, pd->idx, level);
  // The tests run left to right and stop at the first failure, so CheckMoney is not reached at the
  // maximum or when HasPrice refuses.
  if (level < max && UpgradeStep::HasPrice(price) && UpgradeStep::CheckMoney(price)) {
    UpgradeStep::Pay(price);
    RaiseLevel(pd.get(), type);
    // The payment comes before the level rises, so a redraw caused by the money change can still
    // show the old level; this one shows the new.
    Refresh();
  }
  // Every tap is logged, bought or not, with the level it left.
  if (type == Config::PromoteLevelIndexPerson)
    UpgradeStep::LogSlot(Config::FacilityType::Promote, pd->idx, LevelOf(pd.get()));
  else if (type == Config::PromoteLevelIndexTime)
    UpgradeStep::LogTime(Config::FacilityType::Promote, pd->idx, LevelOf(pd.get()));
}

void ItemPromoteUpgrade::OnClickLevelUpField() {
  GameRoot* root = GameRoot::GetInstance();
  const PromoteData* last = pdList.empty() ? nullptr : pdList.back().get();
  // An empty list stops here, which also keeps pdList.front() below valid.
  if (!root || !last) return;
  StageSupportManager& economy = root->StageSupportManager();
  const int level = LevelOf(last);
  const int max = economy.GetPromoteMaxLevel(type, last->idx);
  const engine::BigInteger price = economy.GetPromoteLevelPrice(type, last->idx, level);
  if (level < max && UpgradeStep::HasPrice(price) && UpgradeStep::CheckMoney(price)) {
    UpgradeStep::Pay(price);
    // One payment, priced by the last lane, lifts each lane by one step. Raising them together
    // keeps equal levels equal, which RefreshField relies on when it passes one level for all
    // lanes.
    for (const auto& record : pdList) RaiseLevel(record.get(), type);
    RefreshField();
  }
  // Every tap is logged, bought or not.
  if (type == Config::PromoteLevelIndexTime && pdList.front())
    UpgradeStep::LogTime(Config::FacilityType::Promote, pdList.front()->idx, LevelOf(pdList.front().get()));
}

engine::Transform* ItemPromoteUpgrade::GetBtnTrans() const {
  const ButtonPressed* up = upBtn.Get();
  return up ? up->transform() : nullptr;
}

void ItemPromoteUpgrade::OnDestroy() {
  disposables.Clear();
  engine::Behaviour::OnDestroy();
}

}  // namespace Kestrune
