/*
 * Shows an amount as text on a floating bubble and passes each tap on its button to the action its
 * owner last set.
 */
#include "seasonal/world/InGameSeasonalGetMoneyUI.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalGetMoneyUI);
ENGINE_DEFINE_FIELDS(InGameSeasonalGetMoneyUI) {
  fields.Add("moneyText", &InGameSeasonalGetMoneyUI::moneyText).Add("rewardBtn", &InGameSeasonalGetMoneyUI::rewardBtn);
}

void InGameSeasonalGetMoneyUI::Awake() {
  InGameFloatingUI::Awake();
  // The listener reads onClick at the moment of the tap, so the action can be set or replaced
  // after Awake, and a tap with none set does nothing.
  engine::Ref<InGameSeasonalGetMoneyUI> self(this);
  if (engine::Button* button = rewardBtn.Get())
    button->onClick().AddListener([self] {
      if (InGameSeasonalGetMoneyUI* bubble = self.Get())
        if (bubble->onClick) bubble->onClick();
    });
}

void InGameSeasonalGetMoneyUI::SetMoney(const std::string& text) {
  if (engine::Text* label = moneyText.Get()) label->SetText(text);
}

}  // namespace Kestrune
