/*
 * Shows a supply's currency icon and amount in a bubble and passes its taps on. Awake binds the
 * button once, and the listener looks up clickAction at each tap, so the owner can set or change
 * the action at any time.
 */
#include "seasonal/world/InGameSeasonalBubbleBtn.h"

#include "core/config/Config.h"
#include "core/tables/LocalizeExtension.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalBubbleBtn);
ENGINE_DEFINE_FIELDS(InGameSeasonalBubbleBtn) {
  fields.Add("btn", &InGameSeasonalBubbleBtn::btn)
      .Add("icon", &InGameSeasonalBubbleBtn::icon)
      .Add("text", &InGameSeasonalBubbleBtn::text)
      .Add("strKey", &InGameSeasonalBubbleBtn::strKey);
}

void InGameSeasonalBubbleBtn::Awake() {
  InGameFloatingUI::Awake();
  engine::Ref<InGameSeasonalBubbleBtn> self(this);
  if (engine::Button* button = btn.Get())
    button->onClick().AddListener([self] {
      if (InGameSeasonalBubbleBtn* bubble = self.Get())
        if (bubble->clickAction) bubble->clickAction();
    });
}

void InGameSeasonalBubbleBtn::Init(engine::Transform* parent, int supplyType) {
  InGameFloatingUI::Init(parent);
  if (engine::Image* image = icon.Get()) {
    // A type other than 0 or 1 has no key, and the sprite is then cleared rather than left at the
    // template's.
    const char* key = supplyType == 1 ? GoldIcon : supplyType == 0 ? ElixirIcon : nullptr;
    Config* config = Config::Instance();
    image->SetSprite(key && config ? config->GetAtlasImg("hud", key).get() : nullptr);
  }
  SetValue(0);
}

void InGameSeasonalBubbleBtn::SetValue(const std::string& value) {
  // The amount is put into the text behind strKey, so a new key shows only at the next SetValue.
  if (engine::Text* label = text.Get()) label->SetText(LocalizeExtension::GetFormat(Config::Localize(), strKey, value));
}

void InGameSeasonalBubbleBtn::OnDestroy() {
  disposables.Clear();
  InGameFloatingUI::OnDestroy();
}

}  // namespace Kestrune
