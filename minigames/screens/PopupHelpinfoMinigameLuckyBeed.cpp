/*
 * Fills a localized tutorial line with the minigame currency's name each time the popup is
 * enabled.
 */
#include "minigames/screens/PopupHelpinfoMinigameLuckyBeed.h"

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/ProjectUtility.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupHelpinfoMinigameLuckyBeed);
ENGINE_DEFINE_FIELDS(PopupHelpinfoMinigameLuckyBeed) {
  fields.Add("currencyText", &PopupHelpinfoMinigameLuckyBeed::currencyText);
}

// Uses the same text key as PopupHelpinfoMinigameDig, so changing that string or its placeholder
// changes both popups.
void PopupHelpinfoMinigameLuckyBeed::OnEnable() {
  UIBase::OnEnable();
  if (engine::Text* text = currencyText.Get())
    text->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_minigame_tutorial_01",
                                               ProjectUtility::GetRewardName(Config::TypeCurrency, Config::IdMiniGame)));
}

}  // namespace Kestrune
