#pragma once

#include <string>

#include "core/effects/Effect.h"
#include "core/effects/EffectKeys.h"

namespace engine {
class Image;
class Sprite;
class Text;
}  // namespace engine

namespace Kestrune {

// A flying icon with a text (rewards, currencies).
class ImageEffect : public Effect {
  ENGINE_TYPE(ImageEffect, Effect)
  ENGINE_FIELDS(ImageEffect)

 public:
  static EffectPathAttribute EffectPath() { return EffectKeys::ImageEffect; }

  engine::Ref<engine::Image> img;
  engine::Ref<engine::Text> text;

  // Hides the image without a sprite and the text when it is empty.
  void Set(engine::Sprite* sprite, const std::string& str);
  // Stops the particles and goes back to the pool.
  void Stop() override;
};

}  // namespace Kestrune
