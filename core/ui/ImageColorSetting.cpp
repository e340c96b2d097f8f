#include "core/ui/ImageColorSetting.h"

#include "engine/core/TypeRegistry.h"
#include "engine/sprite/Material.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ImageColorSetting);

void ImageColorSetting::SetColorTo(engine::Component* target, engine::Color color) {
  if (auto* sprite = dynamic_cast<engine::SpriteRenderer*>(target)) {
    sprite->SetColor(color);
  } else if (auto* image = dynamic_cast<engine::Image*>(target)) {
    image->SetColor(color);
  } else if (auto* renderer = dynamic_cast<engine::Renderer*>(target)) {
    // The renderer's own copy of its material, so other renderers sharing it keep their colour.
    renderer->material()->color = color;
  }
}

}  // namespace Kestrune
