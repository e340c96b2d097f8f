/*
 * Colours the object's sprite, image or renderer from a colour key looked up in the config. Start
 * applies it once, and UpdateColor has to be called again after the game type or theme changes. In
 * a seasonal game the theme can pick another key, unless a component that does its own recolouring
 * sits on the same object.
 */
#include "core/ui/ImageColorSetting.h"

#include <cstring>

#include "core/config/Config.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/sprite/Material.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/ui/Image.h"
#include "game/GameSystems.h"
#include "seasonal/SeasonalSystem.h"
#include "core/tables/SeasonalTables.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ImageColorSetting);
ENGINE_DEFINE_FIELDS(ImageColorSetting) {
  fields.Add("currentImageType", &ImageColorSetting::currentImageType)
      .Add("SetEventMode", &ImageColorSetting::SetEventMode)
      .Add("keyColor", &ImageColorSetting::keyColor)
      .Add("eventKeyColor", &ImageColorSetting::eventKeyColor)
      .Add("eventCount", &ImageColorSetting::eventCount);
}

void ImageColorSetting::SetColorTo(engine::Component* target, engine::Color color) {
  if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(target)) {
    sprite->SetColor(color);
  } else if (auto* image = dynamic_cast<engine::Image*>(target)) {
    // A target of none of these three types is left as it is.
    image->SetColor(color);
  } else if (auto* renderer = dynamic_cast<engine::Renderer*>(target)) {
    // The renderer's own copy of its material, so other renderers sharing it keep their colour.
    renderer->material()->color = color;
  }
}

bool ImageColorSetting::LeftToEventColour() const {
  if (GameSystems::Current().CurGameType != GameType::Seasonal) return false;
  // By name: the recolouring belongs to the HUD's widgets, above this folder.
  for (const auto& component : gameObject()->components())
    if (component && std::strcmp(component->TypeName(), "EventColorChanger") == 0) return true;
  return false;
}

void ImageColorSetting::Start() { UpdateColor(); }

void ImageColorSetting::UpdateColor() {
  if (LeftToEventColour() || keyColor.empty()) return;
  Config* config = Config::Instance();
  if (!config) return;
  const GameSystems& systems = GameSystems::Current();
  if (systems.CurGameType != GameType::Main && SetEventMode && !eventKeyColor.empty()) {
    // With event keys set, a game type that is neither Main nor Seasonal keeps its present colour.
    if (systems.CurGameType != GameType::Seasonal) return;
    // Set first so that it stands when there is no theme or no key for it.
    SetImageColor(config->GetImageColor(keyColor));
    const Seasonal_ThemeData* theme = systems.SeasonalSystem ? systems.SeasonalSystem->ThemeTd : nullptr;
    if (!theme) return;
    // Event keys are in theme order: kFirstTheme + 1 takes entry 1. With only two entries,
    // kFirstTheme + 2 gives 2, which is out of range, and the base colour stays.
    const int at = theme->theme() - kFirstTheme;
    if (at >= 0 && at < static_cast<int>(eventKeyColor.size()))
      SetImageColor(config->GetImageColor(eventKeyColor[static_cast<size_t>(at)]));
    return;
  }
  SetImageColor(config->GetImageColor(keyColor));
}

void ImageColorSetting::SetImageColor(engine::Color color) {
  // Tested here as well, so a call that does not come through UpdateColor also gives way.
  if (LeftToEventColour()) return;
  switch (currentImageType) {
    case ImageType::Unknown:
      return;
    case ImageType::WorldSprite:
      TrySetColorTo<engine::SpriteRenderer>(color);
      return;
    case ImageType::Image:
      TrySetColorTo<engine::Image>(color);
      return;
    case ImageType::Renderer:
      TrySetColorTo<engine::Renderer>(color);
      return;
  }
}

}  // namespace Kestrune
