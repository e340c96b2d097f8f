#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"

namespace engine {

// How a renderer draws: a shader by name, a tint and the placement of the main texture (scrolling textures
// move the offset).
class Material : public Object {
  ENGINE_TYPE(Material, Object)

 public:
  Material() = default;
  explicit Material(std::string name, std::string shaderName = "Sprites/Default")
      : Object(std::move(name)), shader(std::move(shaderName)) {}

  // A copy with the same values (a renderer's own instance of a shared material).
  std::shared_ptr<Material> Clone() const;

  std::string shader = "Sprites/Default";
  Color color = Color::White();
  Vector2 mainTextureOffset{0, 0};
  Vector2 mainTextureScale{1, 1};
};

}  // namespace engine
