/*
 * Sets the text and colour of a label through free functions that do nothing without a label; the
 * component's methods pass them whatever their text reference yields at the time of the call.
 */
#include "academy/world/InGameTextUI.h"

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameTextUI);
ENGINE_DEFINE_FIELDS(InGameTextUI) { fields.Add("text", &InGameTextUI::text); }

namespace FloatingLabel {
void SetText(engine::Text* text, const std::string& value) {
  if (text) text->SetText(value);
}
void SetTextKey(engine::Text* text, const std::string& key) {
  // The key is resolved here and not kept, so the label has to be set again to show a newer text
  // for it.
  if (text) text->SetText(LocalizeExtension::GetString(Config::Localize(), key));
}
void SetTextColor(engine::Text* text, engine::Color color) {
  if (text) text->SetColor(color);
}
void SetTextColor(engine::Text* text, const std::string& colorKey) {
  const Config* config = Config::Instance();
  // The colour comes from the config, so while none exists the label keeps the colour it has.
  if (text && config) text->SetColor(config->GetTextColor(colorKey));
}
}  // namespace FloatingLabel

void InGameTextUI::SetText(const std::string& value) { FloatingLabel::SetText(text.Get(), value); }
void InGameTextUI::SetTextKey(const std::string& key) { FloatingLabel::SetTextKey(text.Get(), key); }
void InGameTextUI::SetTextColor(engine::Color color) { FloatingLabel::SetTextColor(text.Get(), color); }
void InGameTextUI::SetTextColor(const std::string& colorKey) { FloatingLabel::SetTextColor(text.Get(), colorKey); }

}  // namespace Kestrune
