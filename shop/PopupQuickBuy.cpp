#include "shop/PopupQuickBuy.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ProjectUtility.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupQuickBuy);
ENGINE_DEFINE_FIELDS(PopupQuickBuy) {
  fields.Add("popupCloseBtn", &PopupQuickBuy::popupCloseBtn)
      .Add("textTitle", &PopupQuickBuy::textTitle)
      .Add("textNeed", &PopupQuickBuy::textNeed);
}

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
  if (engine::Text* t = textTitle.Get()) t->SetText(ProjectUtility::GetRewardName(Config::TypeCurrency, currencyId));
  if (engine::Text* t = textNeed.Get())
    t->SetText(ProjectUtility::GetRewardValueToString(Config::TypeCurrency, currencyId, need));
}

}  // namespace Kestrune
