/*
 * Writes the minigame currency's name into a localized tutorial line whenever the popup is
 * enabled.
 */
#include "minigames/screens/PopupHelpinfoMinigameDig.h"

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"
#include "game/ProjectUtility.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupHelpinfoMinigameDig);
ENGINE_DEFINE_FIELDS(PopupHelpinfoMinigameDig) {
  fields.Add("currencyText", &PopupHelpinfoMinigameDig::currencyText);
}

// The text is built on every enable rather than once in Awake, so reopening the popup picks up the
// current localization.
void PopupHelpinfoMinigameDig::OnEnable() {
  UIBase::OnEnable();
  if (engine::Text* text = currencyText.Get())
    text->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_minigame_tutorial_01",
                                               ProjectUtility::GetRewardName(Config::TypeCurrency, Config::IdMiniGame)));
}

}  // namespace Kestrune
