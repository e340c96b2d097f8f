#pragma once

#include <memory>

#include "engine/math/Color.h"
#include "engine/sprite/Renderer.h"
#include "engine/sprite/Sprite.h"

namespace engine {

// Draws a sprite at its object's transform, tinted by a colour, optionally mirrored.
//
// In a template (with the renderer's fields, see Renderer):
//   {"type": "SpriteRenderer", "fields": {"sprite": {"$asset": "Atlas/Common", "$name": "Coin"},
//    "color": "#FFFFFFFF", "flipX": false, "flipY": false, "sortingLayerName": "Default", "sortingOrder": 3,
//    "material": {"$asset": "Materials/Grey"}}}
// An atlas's sprite is shared with the atlas; a Sprite file of its own ({"$asset": "Art/Logo"}) stays loaded
// while the renderer holds it.
class SpriteRenderer : public Renderer {
  ENGINE_TYPE(SpriteRenderer, Renderer)
  ENGINE_FIELDS(SpriteRenderer)

 public:
  const std::shared_ptr<Sprite>& sprite() const { return sprite_; }
  void SetSprite(std::shared_ptr<Sprite> sprite) { sprite_ = std::move(sprite); }
  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  bool flipX() const { return flipX_; }
  void SetFlipX(bool flip) { flipX_ = flip; }
  bool flipY() const { return flipY_; }
  void SetFlipY(bool flip) { flipY_ = flip; }

  // The sprite's rectangle placed by the transform (pivot and flips applied); a point without a sprite.
  Bounds bounds() const override;

 private:
  std::shared_ptr<Sprite> sprite_;
  Color color_ = Color::White();
  bool flipX_ = false;
  bool flipY_ = false;
};

}  // namespace engine
