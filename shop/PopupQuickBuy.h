#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"
#include "engine/scene/Component.h"
#include "shop/InAppPurchaseLocation.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ShopContentsCurrency;

// The money exchange of the quick buy: gems for exactly the money missing, priced by units of the academy's
// income.
class ItemQuickBuy : public engine::Behaviour {
  ENGINE_TYPE(ItemQuickBuy, engine::Behaviour)
  ENGINE_FIELDS(ItemQuickBuy)

 public:
  engine::Ref<engine::Text> valueText;
  engine::Ref<engine::Button> buyBtn;
  engine::Ref<engine::Text> gemText;
  // Gems per unit of academy income; -1 until read from the design data.
  int lack_gold_purchase_gem = -1;
  int gemPrice = 0;
  engine::BigInteger moneyValue;
  std::vector<std::function<void()>> onBuyDone;

  // Offers `value` money. Without an academy income there is no unit to price it by: the cell hides.
  void Set(const engine::BigInteger& value);
  void SetBuyCallback(std::function<void()> callback);
  // Pays the gems (the cost check opens the gem quick buy when short) and grants the money shown.
  void OnClickBuy();
  // Gems for `value` money at `income` a unit and `rate` gems a unit: at least one unit, and no more than the
  // largest gem count; 0 without an income.
  static int Price(const engine::BigInteger& value, const engine::BigInteger& income, int rate);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;
};

// The quick buy for money or gems the player is short of: the shop's offers of that currency and, for money,
// the exchange of gems for exactly what is missing.
class PopupQuickBuy : public UIBase {
  ENGINE_TYPE(PopupQuickBuy, UIBase)
  ENGINE_FIELDS(PopupQuickBuy)

 public:
  KR_UI_PATH(PopupQuickBuy);

  struct QuickBuyRoot {
    ENGINE_FIELDS(QuickBuyRoot)
   public:
    int ID = 0;
    engine::Ref<engine::GameObject> BG;
    engine::Ref<ShopContentsCurrency> ContentCurrency;
  };

  engine::Ref<engine::Button> popupCloseBtn;
  engine::Ref<engine::Text> descText;
  std::vector<QuickBuyRoot> currencyList;
  engine::Ref<ItemQuickBuy> moneyQuickBuy;
  InAppPurchaseLocation location = InAppPurchaseLocation::nomoney;
  // The block shown by the last Init.
  engine::Ref<ShopContentsCurrency> target;
  // What the popup was given last.
  int currencyId = 0;
  engine::BigInteger need;

  void Init(int currencyId, const engine::BigInteger& need);
  // A cell of the shown block granted its item.
  void OnBuy(int shopId);
  void OnClickSlotBanner();

 protected:
  void Awake() override;
  void OnDisable() override;
  void OnDestroy() override;

 private:
  void UnbindTarget();
};

}  // namespace Kestrune
