/*
 * Looks up a configured text colour once at start and applies it to the text component on the same
 * object.
 */
#include "ui/TextColorSetting.h"

#include "core/config/Config.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TextColorSetting);
ENGINE_DEFINE_FIELDS(TextColorSetting) { fields.Add("keyColor", &TextColorSetting::keyColor); }

void TextColorSetting::Start() {
  Config* config = Config::Instance();
  // With no key or no configuration the text keeps the colour it already has.
  if (keyColor.empty() || !config) return;
  SetTextColor(config->GetTextColor(keyColor));
}

void TextColorSetting::SetTextColor(engine::Color color) {
  if (auto* text = GetComponent<engine::Text>()) text->SetColor(color);
}

}  // namespace Kestrune
