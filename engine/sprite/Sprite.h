#pragma once

#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/math/Vector.h"

namespace engine {

// A rectangle in pixels of a texture (x, y of its lower-left corner).
struct SpriteRect {
  float x = 0, y = 0, width = 0, height = 0;
  bool operator==(const SpriteRect&) const = default;
};

// A picture: a rectangle of an atlas texture. Sprites are shared and never change once made; renderers hold them
// by shared pointer. A sprite with no texture is drawn as a labelled placeholder.
class Sprite : public Object {
  ENGINE_TYPE(Sprite, Object)

 public:
  Sprite() = default;
  // pivot: normalised within the rectangle (0.5, 0.5 = centre).
  Sprite(std::string name, SpriteRect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
         std::string texture = {});

  // The lookup name of the atlas holding it ("" when it belongs to none).
  const std::string& atlasName() const { return atlasName_; }
  const SpriteRect& rect() const { return rect_; }
  Vector2 pivot() const { return pivot_; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  // The texture's asset key or file; "" for a placeholder.
  const std::string& texture() const { return texture_; }
  // Size in world units: the rectangle over pixels per unit.
  Vector2 worldSize() const;

 private:
  friend class SpriteAtlas;
  std::string atlasName_;
  SpriteRect rect_;
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100;
  std::string texture_;
};

}  // namespace engine
