/*
 * Builds the free-trial title by putting the number 1 into a localized format; the string is
 * looked up when Init is called, and an unset title reference leaves nothing to do.
 */
#include "shop/PopupFreeTrial.h"

#include "core/tables/LocalizeExtension.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupFreeTrial);
ENGINE_DEFINE_FIELDS(PopupFreeTrial) {
  fields.Add("titleText", &PopupFreeTrial::titleText).Add("descText", &PopupFreeTrial::descText);
}

void PopupFreeTrial::Init(int /*pid*/) {
  if (engine::Text* text = titleText.Get())
    text->SetText(LocalizeExtension::GetFormat(Config::Localize(), "str_package_free_play", 1));
}

}  // namespace Kestrune
