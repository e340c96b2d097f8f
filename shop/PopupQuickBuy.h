#pragma once

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/base/BigInteger.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace Kestrune {

// The quick-buy offer for a currency the player is short of. So far it shows the currency and the missing
// amount; the offers come with the shop.
class PopupQuickBuy : public UIBase {
  ENGINE_TYPE(PopupQuickBuy, UIBase)
  ENGINE_FIELDS(PopupQuickBuy)

 public:
  KR_UI_PATH(PopupQuickBuy);

  engine::Ref<engine::Button> popupCloseBtn;
  // The currency's name and the missing amount.
  engine::Ref<engine::Text> textTitle;
  engine::Ref<engine::Text> textNeed;

  // What the popup was given last.
  int currencyId = 0;
  engine::BigInteger need;

  void Init(int currencyId, const engine::BigInteger& need);

 protected:
  void Awake() override;
};

}  // namespace Kestrune
