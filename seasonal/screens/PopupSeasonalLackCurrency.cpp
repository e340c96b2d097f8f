/*
 * Sells the cards and elixir that an upgrade lacks for gems. Awake reads the gem prices, Init
 * turns the missing amounts into one total and stores the caller's callback, and OnClickBuy
 * charges that total and runs the callback. Awake has to come before Init, which computes with the
 * prices it loaded. The `unpriced` flag links Init and OnClickBuy: it blocks the sale when a
 * manager's grade has no card price.
 */
#include "seasonal/screens/PopupSeasonalLackCurrency.h"

#include <string>
#include <utility>

#include "core/tables/SeasonalTables.h"
#include "core/tables/Tables.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSystem.h"
#include "seasonal/screens/SeasonalScreenUtil.h"
#include "shop/InAppPurchaseLocation.h"
#include "shop/ItemShopSeasonalPackage.h"
#include "ui/ItemCardItem.h"
#include "ui/ItemCardSeasonal.h"
#include "ui/ItemCardTotal.h"

namespace Kestrune {

using namespace seasonalui;

ENGINE_REGISTER_COMPONENT(PopupSeasonalLackCurrency);
// The nested struct has its own field table because `infoList` below holds values of it.
ENGINE_DEFINE_FIELDS(PopupSeasonalLackCurrency::CurrencyInfo) {
  fields.Add("Root", &PopupSeasonalLackCurrency::CurrencyInfo::Root)
      .Add("Item", &PopupSeasonalLackCurrency::CurrencyInfo::Item)
      .Add("ItemSeasonal", &PopupSeasonalLackCurrency::CurrencyInfo::ItemSeasonal)
      .Add("ValueText", &PopupSeasonalLackCurrency::CurrencyInfo::ValueText);
}
ENGINE_DEFINE_FIELDS(PopupSeasonalLackCurrency) {
  fields.Add("infoList", &PopupSeasonalLackCurrency::infoList)
      .Add("buyBtn", &PopupSeasonalLackCurrency::buyBtn)
      .Add("gemText", &PopupSeasonalLackCurrency::gemText)
      .Add("itemCard", &PopupSeasonalLackCurrency::itemCard)
      .Add("curLevelText", &PopupSeasonalLackCurrency::curLevelText)
      .Add("nextLevelText", &PopupSeasonalLackCurrency::nextLevelText)
      .Add("itemPackage", &PopupSeasonalLackCurrency::itemPackage);
}

namespace {

// Kept as ints so that they compare directly with the `type` argument of Init.
constexpr int kSFacility = Config::RewardTypeInt(Config::RewardType::SFacility);
constexpr int kSManager = Config::RewardTypeInt(Config::RewardType::SManager);

}  // namespace

// ---------------------------------------------------------------- lines

void PopupSeasonalLackCurrency::CurrencyInfo::SetFacility(int idx, int value) const {
  // A line with nothing missing is hidden, though its card and text are still filled in. The line
  // may hold either kind of card, so both references are tried.
  KrUtility::SetActiveCheck(Root, value > 0);
  if (ItemCardSeasonal* card = ItemSeasonal.Get()) card->Set(kSFacility, idx, engine::BigInteger(0));
  if (ItemCardTotal* card = Item.Get()) card->Set(kSFacility, idx, engine::BigInteger(0));
  SetText(ValueText, std::to_string(value));
}

void PopupSeasonalLackCurrency::CurrencyInfo::SetManager(int idx, int value) const {
  KrUtility::SetActiveCheck(Root, value > 0);
  if (ItemCardSeasonal* card = ItemSeasonal.Get()) card->SetManager(idx, 0);
  if (ItemCardTotal* card = Item.Get()) card->SetManager(idx, 0);
  SetText(ValueText, std::to_string(value));
}

void PopupSeasonalLackCurrency::CurrencyInfo::Set(int id, int value) const {
  // Here `id` is a currency, not a facility or manager index; the line is again hidden at 0 or
  // below.
  KrUtility::SetActiveCheck(Root, value > 0);
  if (ItemCardTotal* card = Item.Get()) {
    card->Set(Config::TypeCurrency, id, engine::BigInteger(0));
    // The line's own label tells what is missing; the card's "0" would read as a second count.
    if (ItemCardItem* face = card->itemCard.Get()) KrUtility::SetActiveCheck(face->countText.Get(), false);
  }
  if (ItemCardSeasonal* card = ItemSeasonal.Get()) {
    card->Set(Config::TypeCurrency, id, engine::BigInteger(0));
    if (ItemCardItem* face = card->itemCard.Get()) KrUtility::SetActiveCheck(face->countText.Get(), false);
  }
  SetText(ValueText, std::to_string(value));
}

// ---------------------------------------------------------------- the popup

void PopupSeasonalLackCurrency::Awake() {
  UIBase::Awake();
  engine::Ref<PopupSeasonalLackCurrency> self(this);
  // The listener resolves the reference on each click instead of keeping a raw pointer to the
  // popup.
  if (engine::Button* b = buyBtn.Get())
    b->onClick().AddListener([self] {
      if (PopupSeasonalLackCurrency* popup = self.Get()) popup->OnClickBuy();
    });
  ReadPrices();
}

void PopupSeasonalLackCurrency::ReadPrices() {
  elixir_gem_cost = DefineValue("elixir_gem_cost", 0);
  facility_card_gem_cost = DefineValue("facility_card_gem_cost", 0);
  // Cleared first, so reading the prices again cannot keep a grade that no longer has one.
  seasonal_manager_gem_cost_grade.clear();
  for (int grade = kFirstPricedGrade; grade <= kLastPricedGrade; ++grade) {
    // The default of -1 marks a missing entry, which stays out of the map; a defined price of 0 is
    // kept. With grades 1 to 3 the keys end in "grade1", "grade2" and "grade3".
    const int value = DefineValue(engine::CompositeFormatter::Format("seasonal_manager_gem_cost_grade{0}", grade), -1);
    if (value >= 0) seasonal_manager_gem_cost_grade[grade] = value;
  }
}

// Adds up in 64 bits and caps the result at INT32_MAX. For example, 3 cards at 20 and 150 elixir
// at 2 give 60 + 300 = 360, while 100000 cards at 50000 would be 5000000000 and come out as
// 2147483647. Counts of 0 or below add nothing.
int PopupSeasonalLackCurrency::Price(int cardCount, int perCard, int matCount, int perElixir) {
  int64_t price = 0;
  if (cardCount >= 1) price += int64_t{cardCount} * perCard;
  if (matCount > 0) price += int64_t{matCount} * perElixir;
  return static_cast<int>(std::min<int64_t>(price, INT32_MAX));
}

void PopupSeasonalLackCurrency::Init(int type, int idx, int curLevel, int cardCount, int matCount,
                                     KrAnalyticsProp::LogCostCashType location, std::function<void()> buyEvent) {
  // Drops what an earlier Init bound to the package cell. A `type` that is neither of the two
  // handled below leaves the cell unbound and hidden.
  if (ItemShopSeasonalPackage* cell = itemPackage.Get()) {
    cell->UnBinding();
    KrUtility::SetActiveCheck(cell, false);
  }
  SetButtonShown(buyBtn, true);
  if (ItemCardSeasonal* card = itemCard.Get()) card->Set(type, idx, engine::BigInteger(0));
  SetText(curLevelText, std::to_string(curLevel));
  SetText(nextLevelText, std::to_string(curLevel + 1));
  // Every line starts hidden, so lines from an earlier Init, or beyond the two filled below, do
  // not stay on screen.
  for (const CurrencyInfo& line : infoList) KrUtility::SetActiveCheck(line.Root, false);

  // Reset on each Init; otherwise one manager without a price would block the purchases that
  // follow.
  unpriced = false;
  int perCard = 0;
  if (type == kSFacility) {
    perCard = facility_card_gem_cost;
    if (!infoList.empty()) infoList[0].SetFacility(idx, cardCount);
    if (ItemShopSeasonalPackage* cell = itemPackage.Get()) {
      cell->location = InAppPurchaseLocation::banner;
      cell->InitFacility(idx);
    }
  } else if (type == kSManager) {
    const Tables* tables = DesignTables();
    const auto* info = tables ? tables->GetTable<Seasonal_Manager_Info>() : nullptr;
    const Seasonal_Manager_InfoData* row = info ? info->GetData(idx) : nullptr;
    // A manager without an info row gets grade -1, which is never a key of the price map, so it
    // takes the same path as a grade without a price.
    const int grade = row ? row->grade() : -1;
    // If the grade has no price but no cards are missing, `unpriced` stays false and the elixir
    // can still be bought: Price ignores `perCard` when the card count is 0.
    if (auto it = seasonal_manager_gem_cost_grade.find(grade); it != seasonal_manager_gem_cost_grade.end()) {
      perCard = it->second;
    } else if (cardCount >= 1) {
      // Never cards for nothing: without a price for the grade the cards are not for sale.
      unpriced = true;
      engine::Log::Error("PopupSeasonalLackCurrency: Seasonal_Define has no \"seasonal_manager_gem_cost_grade{}\" for "
                         "manager {}; its cards are not sold",
                         grade, idx);
    }
    if (!infoList.empty()) infoList[0].SetManager(idx, cardCount);
    if (ItemShopSeasonalPackage* cell = itemPackage.Get()) {
      cell->location = InAppPurchaseLocation::banner;
      cell->InitManager(idx);
    }
  }
  if (infoList.size() > 1) infoList[1].Set(Config::IdSeasonalMaterial, matCount);

  buyAction = std::move(buyEvent);
  logType = location;
  // OnClickBuy charges this stored total, so the amount taken is the amount shown.
  gemPrice = Price(cardCount, perCard, matCount, elixir_gem_cost);
  SetText(gemText, unpriced ? std::string("-") : std::to_string(gemPrice));
  SetInteractable(buyBtn, !unpriced);
}

void PopupSeasonalLackCurrency::OnClickBuy() {
  GameRoot* root = Root();
  // The flag is checked here as well as in the button's state, so a direct call cannot sell
  // unpriced cards either.
  if (!root || unpriced) return;
  // The check comes before the charge and the callback, so a failed one leaves the balance alone
  // and keeps `buyAction`.
  if (!ProjectUtility::CheckCost(Config::TypeCurrency, Config::IdCash, engine::BigInteger(gemPrice), true)) return;
  // Spending is a reward with a negative amount. `gemPrice` is capped at INT32_MAX, so negating it
  // cannot overflow.
  root->UserData().SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(-gemPrice), true);
  ProjectUtility::ConsumeCashLog(gemPrice, logType);
  // The callback is moved to a local and the member cleared before the call, so it runs once, and
  // an Init called from inside it could store a new callback without destroying the one still
  // running.
  std::function<void()> action = std::move(buyAction);
  buyAction = nullptr;
  if (action) action();
  Hide();
}

void PopupSeasonalLackCurrency::OnDestroy() {
  // The package cell is unbound before the base class tears the popup down.
  if (ItemShopSeasonalPackage* cell = itemPackage.Get()) cell->UnBinding();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
