/*
 * Offers ways to cover a missing currency: PopupQuickBuy shows the shop block whose ID matches the
 * currency and, for money, an ItemQuickBuy cell that trades gems for the amount needed. Init picks
 * the block, binds it and hooks both offers so that a purchase hides the popup. The cell keeps the
 * price and amount it was last set to, and a click charges and grants just those. A bound block is
 * unbound at the next Init, on disable and on destroy.
 */
#include "shop/PopupQuickBuy.h"

#include <limits>

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "core/tables/Define.h"
#include "core/tables/Tables.h"
#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/GameRoot.h"
#include "game/ProjectUtility.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/IShopContents.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ItemQuickBuy);
ENGINE_DEFINE_FIELDS(ItemQuickBuy) {
  fields.Add("valueText", &ItemQuickBuy::valueText)
      .Add("buyBtn", &ItemQuickBuy::buyBtn)
      .Add("gemText", &ItemQuickBuy::gemText);
}
ENGINE_REGISTER_COMPONENT(PopupQuickBuy);
// Entries of currencyList are plain records, so they get a field table but no component
// registration.
ENGINE_DEFINE_FIELDS(PopupQuickBuy::QuickBuyRoot) {
  fields.Add("ID", &PopupQuickBuy::QuickBuyRoot::ID)
      .Add("BG", &PopupQuickBuy::QuickBuyRoot::BG)
      .Add("ContentCurrency", &PopupQuickBuy::QuickBuyRoot::ContentCurrency);
}
ENGINE_DEFINE_FIELDS(PopupQuickBuy) {
  fields.Add("popupCloseBtn", &PopupQuickBuy::popupCloseBtn)
      .Add("descText", &PopupQuickBuy::descText)
      .Add("currencyList", &PopupQuickBuy::currencyList)
      .Add("moneyQuickBuy", &PopupQuickBuy::moneyQuickBuy);
}

// ---------------------------------------------------------------- the money exchange

void ItemQuickBuy::Awake() {
  engine::Ref<ItemQuickBuy> self(this);
  if (engine::Button* b = buyBtn.Get())
    b->onClick().AddListener([self] {
      if (ItemQuickBuy* cell = self.Get()) cell->OnClickBuy();
    });
}

// Prices an amount of money in gems: whole multiples of income, at least 1, times the rate. With
// income 100 and rate 5, a value of 250 gives 2 units and 10 gems, while 50 gives 0 units, raised
// to 1, so 5 gems. A result of 0 means no price, and the upper clamp keeps the final cast within
// int.
int ItemQuickBuy::Price(const engine::BigInteger& value, const engine::BigInteger& income, int rate) {
  if (income <= engine::BigInteger(0) || rate <= 0) return 0;
  constexpr int kMax = std::numeric_limits<int>::max();
  const engine::BigInteger units = ProjectUtility::Clamp(value / income, engine::BigInteger(1), engine::BigInteger(kMax));
  // Units times the rate in big integers: the product of two 32-bit values overflowed.
  const engine::BigInteger price = ProjectUtility::Clamp(units * engine::BigInteger(rate), engine::BigInteger(1),
                                                         engine::BigInteger(kMax));
  return static_cast<int>(price.ToInt64());
}

void ItemQuickBuy::Set(const engine::BigInteger& value) {
  GameRoot* root = GameRoot::GetInstance();
  // A negative rate triggers the table lookup. A missing table or row stores 0, which is not
  // looked up again and makes Price return 0.
  if (lack_gold_purchase_gem < 0 && root) {
    const auto* defines = root->Tables().GetTable<Define>();
    const DefineData* row = defines ? defines->GetData("lack_gold_purchase_gem") : nullptr;
    lack_gold_purchase_gem = row ? row->value() : 0;
  }
  moneyValue = value;
  if (engine::Text* t = valueText.Get()) t->SetText(KrUtility::CalculateMoneyToString(value));
  gemPrice = Price(value, ProjectUtility::GetAcademyReward(), lack_gold_purchase_gem);
  // No income (or no rate) prices nothing: the exchange is not offered rather than sold for 0 gems.
  KrUtility::SetActiveCheck(gameObject(), gemPrice >= 1);
  if (engine::Text* t = gemText.Get()) t->SetText(std::to_string(gemPrice));
}

void ItemQuickBuy::SetBuyCallback(std::function<void()> callback) {
  if (callback) onBuyDone.push_back(std::move(callback));
}

void ItemQuickBuy::OnClickBuy() {
  if (gemPrice < 1) return;
  if (!ProjectUtility::CheckCost(1, Config::IdCash, engine::BigInteger(gemPrice), true)) return;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UserDataSystem& user = root->UserData();
  // Gems are taken and money added before the callbacks run, so the exchange is complete by the
  // time they act.
  user.SetReward(Config::TypeCurrency, Config::IdCash, engine::BigInteger(-gemPrice), true);
  ProjectUtility::ConsumeCashLog(gemPrice, KrAnalyticsProp::LogCostCashType::MoneyQuickBuy);
  user.SetReward(Config::TypeCurrency, Config::IdMoney, moneyValue, true);
  // A callback may hide the popup and with it this cell: run copies.
  const auto done = onBuyDone;
  for (const auto& action : done) action();
}

// ---------------------------------------------------------------- the popup

void PopupQuickBuy::Awake() {
  UIBase::Awake();
  engine::Ref<PopupQuickBuy> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupQuickBuy* popup = self.Get()) popup->Hide();
    });
}

void PopupQuickBuy::Init(int currencyId_, const engine::BigInteger& need_) {
  currencyId = currencyId_;
  need = need_;
  // Must come before target is replaced, or the old block would stay bound with target no longer
  // pointing to it.
  UnbindTarget();
  target = nullptr;
  for (const QuickBuyRoot& entry : currencyList) {
    const bool shown = entry.ID == currencyId;
    if (ShopContentsCurrency* block = entry.ContentCurrency.Get()) KrUtility::SetActiveCheck(block, shown);
    KrUtility::SetActiveCheck(entry.BG.Get(), shown);
    // No match leaves target null, so only the money exchange can appear.
    if (shown) target = entry.ContentCurrency;
  }
  if (engine::Text* t = descText.Get())
    t->SetText(LocalizeExtension::GetString(Config::Localize(), "str_lack_currency_popup_desc"));
  engine::Ref<PopupQuickBuy> self(this);
  if (ShopContentsCurrency* block = target.Get()) {
    // The popup's location is read here, so it has to be set before Init is called.
    block->SetLocation(location);
    block->Init();
    block->SetBuyCallback([self](int shopId) {
      if (PopupQuickBuy* popup = self.Get()) popup->OnBuy(shopId);
    });
  }
  ItemQuickBuy* exchange = moneyQuickBuy.Get();
  if (exchange) {
    const bool money = currencyId == Config::IdMoney;
    KrUtility::SetActiveCheck(exchange, money);
    if (money) {
      // Runs after the cell was activated above, because Set hides it again when there is no
      // price.
      exchange->Set(need);
      // One hiding action is enough, however often the popup is set up.
      exchange->onBuyDone.clear();
      exchange->SetBuyCallback([self] {
        if (PopupQuickBuy* popup = self.Get()) popup->Hide();
      });
    }
  }
}

void PopupQuickBuy::OnBuy(int /*shopId*/) { Hide(); }

void PopupQuickBuy::OnClickSlotBanner() { Hide(); }

// target is kept after unbinding, so a disable followed by a destroy calls UnBinding twice on the
// same block, which has to tolerate that.
void PopupQuickBuy::UnbindTarget() {
  if (ShopContentsCurrency* block = target.Get()) block->UnBinding();
}

void PopupQuickBuy::OnDisable() {
  UnbindTarget();
  UIBase::OnDisable();
}

void PopupQuickBuy::OnDestroy() {
  UnbindTarget();
  UIBase::OnDestroy();
}

}  // namespace Kestrune
