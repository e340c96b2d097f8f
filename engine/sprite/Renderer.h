#pragma once

#include <memory>
#include <string>

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"
#include "engine/sprite/Material.h"
#include "engine/world/Bounds.h"

namespace engine {

// Something drawn in the world: sprites, tilemaps, particles. Draw order is by sorting layer, then order
// within the layer.
//
// In a template every renderer takes "enabled" (also as the component's "enabled"), "sortingLayerName",
// "sortingOrder" and "material" (a Material file, {"$asset": "Materials/Grey"}, shared with every renderer
// that names it).
class Renderer : public Component {
  ENGINE_TYPE(Renderer, Component)
  ENGINE_FIELDS(Renderer)

 public:
  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled) { enabled_ = enabled; }
  const std::string& sortingLayerName() const { return sortingLayerName_; }
  void SetSortingLayerName(std::string name) { sortingLayerName_ = std::move(name); }
  int sortingOrder() const { return sortingOrder_; }
  void SetSortingOrder(int order) { sortingOrder_ = order; }

  // The material as assigned (shared with other renderers), or this renderer's own copy once material() made it.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void SetSharedMaterial(std::shared_ptr<Material> material);
  // This renderer's own copy of its material, made on first use, so that changing it changes this renderer only.
  Material* material();

  // The box it covers in the world; a point at the object's position unless the kind knows better.
  virtual Bounds bounds() const;
  // Enabled, active in the hierarchy, and inside the view of an enabled camera.
  bool isVisible() const;

 private:
  bool enabled_ = true;
  std::string sortingLayerName_ = "Default";
  int sortingOrder_ = 0;
  std::shared_ptr<Material> material_;
  bool ownMaterial_ = false;
};

}  // namespace engine
