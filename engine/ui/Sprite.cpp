/*
 * Registers Sprite as a data asset and binds four field names to its private members for loading.
 */
#include "engine/ui/Sprite.h"

#include "engine/assets/Fields.h"

namespace engine {

ENGINE_REGISTER_DATA_ASSET(Sprite);
ENGINE_DEFINE_FIELDS(Sprite) {
  fields.Add("texture", &Sprite::texture_).Add("rect", &Sprite::rect_).Add("pivot", &Sprite::pivot_).Add("pixelsPerUnit", &Sprite::pixelsPerUnit_);
}

Sprite::Sprite() = default;
Sprite::~Sprite() = default;

}  // namespace engine
