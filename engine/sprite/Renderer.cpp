/*
 * Gives renderers their loadable fields, their material handling and their world boxes.
 * isVisible() tests the virtual bounds() against the cameras, so a sprite is judged by its drawn
 * rectangle and a plain renderer by its position.
 */
#include "engine/sprite/Renderer.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/sprite/SpriteRenderer.h"
#include "engine/world/Camera.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(SpriteRenderer);
// The flag exists only so that its initializer runs the registration during static initialization.
[[maybe_unused]] static const bool kRendererBase = [] {
  TypeRegistry::RegisterType<Renderer>();
  return true;
}();
ENGINE_DEFINE_FIELDS(Renderer) {
  fields.Add("enabled", &Renderer::enabled_)
      .Add("sortingLayerName", &Renderer::sortingLayerName_)
      .Add("sortingOrder", &Renderer::sortingOrder_)
      .Add("material", &Renderer::SetSharedMaterial);
}
ENGINE_DEFINE_FIELDS(SpriteRenderer) {
  fields.Add("sprite", &SpriteRenderer::sprite_)
      .Add("color", &SpriteRenderer::color_)
      .Add("flipX", &SpriteRenderer::flipX_)
      .Add("flipY", &SpriteRenderer::flipY_);
}

// A value added to Material must be copied here too, or a renderer's own copy loses it.
std::shared_ptr<Material> Material::Clone() const {
  auto copy = std::make_shared<Material>(name(), shader);
  copy->color = color;
  copy->mainTextureOffset = mainTextureOffset;
  copy->mainTextureScale = mainTextureScale;
  return copy;
}

void Renderer::SetSharedMaterial(std::shared_ptr<Material> material) {
  material_ = std::move(material);
  // Makes the next material() call clone again instead of handing out the shared object for
  // changes.
  ownMaterial_ = false;
}

Material* Renderer::material() {
  if (!ownMaterial_) {
    // With nothing assigned, the renderer gets a fresh material with default values.
    material_ = material_ ? material_->Clone() : std::make_shared<Material>("Default");
    ownMaterial_ = true;
  }
  return material_.get();
}

Bounds Renderer::bounds() const { return {transform() ? transform()->position() : Vector3{}, {}}; }

bool Renderer::isVisible() const {
  if (!enabled_ || !gameObject() || !gameObject()->activeInHierarchy()) return false;
  Bounds b = bounds();
  for (Camera* cam : Camera::allCameras())
    if (cam->IsInView(b)) return true;
  return false;
}

Bounds SpriteRenderer::bounds() const {
  Transform* t = transform();
  if (!t) return {};
  if (!sprite_) return {t->position(), {}};
  Vector2 size = sprite_->worldSize();
  Vector2 pivot = sprite_->pivot();
  // Edges relative to the pivot: a width of 2 with pivot.x 0.25 gives x0 = -0.5 and x1 = 1.5.
  float x0 = -pivot.x * size.x, x1 = (1 - pivot.x) * size.x;
  float y0 = -pivot.y * size.y, y1 = (1 - pivot.y) * size.y;
  // A flip mirrors the rectangle about the pivot.
  if (flipX_) {
    // Both edges are read before either is written; -0.5 and 1.5 become -1.5 and 0.5, so x0 stays
    // the lower one.
    float a = -x1, b = -x0;
    x0 = a, x1 = b;
  }
  if (flipY_) {
    float a = -y1, b = -y0;
    y0 = a, y1 = b;
  }
  // All four corners are needed because a rotated rectangle can reach its extremes at any of them.
  // The box starts at a corner, not at the origin, which would otherwise be included.
  Bounds out{t->TransformPoint({x0, y0, 0}), {}};
  out.Encapsulate(t->TransformPoint({x1, y0, 0}));
  out.Encapsulate(t->TransformPoint({x0, y1, 0}));
  out.Encapsulate(t->TransformPoint({x1, y1, 0}));
  return out;
}

}  // namespace engine
