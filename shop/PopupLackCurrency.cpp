#include "shop/PopupLackCurrency.h"

#include <string>

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/ProjectUtility.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupLackCurrency);
ENGINE_DEFINE_FIELDS(PopupLackCurrency) {
  fields.Add("popupCloseBtn", &PopupLackCurrency::popupCloseBtn)
      .Add("textTitle", &PopupLackCurrency::textTitle)
      .Add("textNeed", &PopupLackCurrency::textNeed);
}

void PopupLackCurrency::Awake() {
  UIBase::Awake();
  engine::Ref<PopupLackCurrency> self(this);
  if (engine::Button* close = popupCloseBtn.Get())
    close->onClick().AddListener([self] {
      if (PopupLackCurrency* popup = self.Get()) popup->Hide();
    });
}

void PopupLackCurrency::InitTrophy(int needCount_) {
  needCount = needCount_;
  if (engine::Text* t = textTitle.Get())
    t->SetText(ProjectUtility::GetRewardName(Config::TypeCurrency, Config::CurrencyIDInt(Config::CurrencyID::TrophyMat)));
  if (engine::Text* t = textNeed.Get()) t->SetText(std::to_string(needCount));
}

}  // namespace Kestrune
