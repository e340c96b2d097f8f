#pragma once

#include <memory>
#include <string>

#include "engine/assets/AssetReference.h"
#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/ui/Rect.h"

namespace engine {

// A rectangle in pixels of a texture (x, y of its lower-left corner).
using SpriteRect = Rect;

// A picture: a rectangle of a texture. Atlases make sprites as parts of themselves (found by name, also from
// files as {"$asset": "Atlas", "$name": "Sprite"}); a sprite can also be a file of its own:
// {"type": "Sprite", "fields": {"texture": "Art/Icons.png", "rect": [0, 0, 64, 64], "pivot": [0.5, 0.5],
// "pixelsPerUnit": 100}}, the texture a path inside the data folder. A sprite with no texture, or whose texture
// cannot be found, is drawn as a labelled placeholder.
class Sprite : public DataAsset {
  ENGINE_TYPE(Sprite, DataAsset)
  ENGINE_FIELDS(Sprite)

 public:
  Sprite();
  // pivot: normalised within the rectangle (0.5, 0.5 = centre).
  Sprite(std::string name, SpriteRect rect, Vector2 pivot = {0.5f, 0.5f}, float pixelsPerUnit = 100,
         std::string texture = {});
  ~Sprite() override;

  // The lookup name of the atlas holding it ("" when it belongs to none).
  const std::string& atlasName() const { return atlasName_; }
  const SpriteRect& rect() const { return rect_; }
  void SetRect(SpriteRect rect) { rect_ = rect; }
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot) { pivot_ = pivot; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  void SetPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu > 0 ? ppu : 100; }
  // The texture's file inside the data folder; "" for a placeholder.
  const std::string& texture() const { return texture_; }
  void SetTexture(std::string texture) { texture_ = std::move(texture); }
  // Size in pixels.
  Vector2 size() const { return rect_.size(); }
  // Size in world units: the rectangle over pixels per unit.
  Vector2 worldSize() const;

 private:
  friend class SpriteAtlas;
  void SetTextureFile(DataFile file) { texture_ = std::move(file.path); }
  std::string atlasName_;
  SpriteRect rect_{0, 0, 100, 100};
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100;
  std::string texture_;
};

}  // namespace engine
