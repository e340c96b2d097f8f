#pragma once

#include <string>
#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class ItemCardTotal;
class Shop_DataData;
class ShopSystem;

// Sells the premium pass of the current stage: its price (and the price before a discount) and every premium
// reward of the stage's ranks, summed by kind.
class PopupBuyPremiumPass : public UIBase {
  ENGINE_TYPE(PopupBuyPremiumPass, UIBase)
  ENGINE_FIELDS(PopupBuyPremiumPass)

 public:
  KR_UI_PATH(PopupBuyPremiumPass);

  enum class PassType { Magic = 0 };
  // The store payload kind of the premium pass ("pass:<stage>").
  static constexpr const char* kPayloadKind = "pass";

  std::vector<engine::Ref<ItemCardTotal>> itemList;
  engine::Ref<engine::Button> buyBtn;
  engine::Ref<engine::Text> buyBtnText;
  engine::Ref<engine::GameObject> valueTagObj;
  engine::Ref<engine::Text> discountText;
  engine::Ref<engine::Text> originPriceText;
  // Where the purchase started (the HUD by default).
  int location = 2;
  PassType passType = PassType::Magic;
  const Shop_DataData* shopTd = nullptr;
  int subIdx = -1;

  void InitMagicPass();
  void OnClickBuy();
  // The grant of a bought premium pass: the current stage's pass turns premium without the package counting as
  // bought (the pass keeps it). Delivered once, also at a later launch.
  static void RegisterPurchaseGrant(ShopSystem& shop);
  // After the purchase: the pass badge, the log, and an open pass page showing premium.
  static void AfterPurchase();

 protected:
  void Awake() override;
};

}  // namespace Kestrune
