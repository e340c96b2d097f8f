/*
 * Fills an effect's image and label from one Set call, and on Stop runs the base stop before
 * OnForceCollect.
 */
#include "ui/ImageEffect.h"

#include "core/util/KrUtility.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(ImageEffect);
ENGINE_DEFINE_FIELDS(ImageEffect) {
  fields.Add("img", &ImageEffect::img).Add("text", &ImageEffect::text);
}

void ImageEffect::Set(engine::Sprite* sprite, const std::string& str) {
  if (engine::Image* icon = img.Get()) {
    icon->SetSprite(sprite);
    // The whole object is switched, so an effect reused after a null sprite shows its image again.
    KrUtility::SetActiveCheck(icon->gameObject(), sprite != nullptr);
  }
  if (engine::Text* label = text.Get()) {
    label->SetText(str);
    KrUtility::SetActiveCheck(label->gameObject(), !str.empty());
  }
}

void ImageEffect::Stop() {
  Effect::Stop();
  OnForceCollect();
}

}  // namespace Kestrune
