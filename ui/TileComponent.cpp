/*
 * Scrolls an image's texture by rewriting its material's offset in Update. Start caches the image
 * and its material and zeroes the offset. Update first follows a material swap, then sets the
 * offset from the clock.
 */
#include "ui/TileComponent.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/sprite/Material.h"
#include "engine/time/Time.h"
#include "engine/ui/Image.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TileComponent);
ENGINE_DEFINE_FIELDS(TileComponent) {
  fields.Add("moveSpeed", &TileComponent::moveSpeed).Add("direction", &TileComponent::direction);
}

void TileComponent::Start() {
  targetImg = GetComponent<engine::Image>();
  engine::Image* image = targetImg.Get();
  if (!image) return;
  mat = image->material();
  if (engine::Material* m = mat.Get()) m->mainTextureOffset = {0, 0};
}

void TileComponent::Update() {
  engine::Image* image = targetImg.Get();
  if (!image) return;
  // The image's material may be swapped after the start; the offset goes to the one it is drawn with.
  if (engine::Material* drawn = image->material(); drawn && drawn != mat.Get()) mat = drawn;
  engine::Material* m = mat.Get();
  if (!m) return;
  // Taken from the clock rather than summed per frame, so uneven frames cause no drift. At
  // moveSpeed 0.1 and time 5, t is 0.5 and LeftTop_To_RightBottom writes {-0.5, 0.5}.
  const float t = static_cast<float>(engine::Time::time()) * moveSpeed;
  switch (direction) {
    case moveDir::LeftTop_To_RightBottom: m->mainTextureOffset = {-t, t}; break;
    case moveDir::RightTop_To_LeftBottom: m->mainTextureOffset = {t, t}; break;
    case moveDir::LeftBottom_To_RightTop: m->mainTextureOffset = {-t, -t}; break;
    case moveDir::RightBottom_To_LeftlTop: m->mainTextureOffset = {t, -t}; break;
  }
}

}  // namespace Kestrune
