#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/reactive/Subscription.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace Kestrune {

class Package_DataData;
class ShopSystem;
class Shop_DataData;

// The seasonal double-revenue package, with the time left in the seasonal event (the package lasts as long).
class PopupPackageSeasonalDouble : public UIBase {
  ENGINE_TYPE(PopupPackageSeasonalDouble, UIBase)
  ENGINE_FIELDS(PopupPackageSeasonalDouble)

 public:
  KR_UI_PATH(PopupPackageSeasonalDouble);

  engine::Ref<engine::Text> timeText;
  engine::Ref<engine::GameObject> hurryObj;
  engine::Ref<engine::Button> buyBtn;
  engine::Ref<engine::Text> priceText;
  engine::Ref<engine::Text> originPriceText;
  engine::Ref<engine::Text> discountText;

  const Package_DataData* packTd = nullptr;
  const Shop_DataData* shopTd = nullptr;
  int location = 0;
  int packageIdx = 16;
  engine::SubscriptionGroup disposables;

  // The offer screen of the package, opened by the shop for 16.
  static void RegisterScreen(ShopSystem& shop);

  void Init(int openLocation);
  void OnClickBuy();

 protected:
  void Awake() override;
  void OnHideAfter() override;
  void OnDestroy() override;
};

}  // namespace Kestrune
