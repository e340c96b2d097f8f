#pragma once

#include <string>

#include "engine/assets/DataAsset.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/ui/Rect.h"

namespace engine {

// A picture to draw: a rectangle of a texture. A minimal handle for the UI: sprite atlases make sprites as
// parts of themselves (DataAsset::FindSubAsset); one can also be a file of its own,
// {"type": "Sprite", "fields": {"texture": "Art/Icons.png", "rect": [0, 0, 64, 64]}}. A sprite whose texture
// cannot be found is drawn as a labelled placeholder.
class Sprite : public DataAsset {
  ENGINE_TYPE(Sprite, DataAsset)
  ENGINE_FIELDS(Sprite)

 public:
  Sprite();
  ~Sprite() override;

  const std::string& texture() const { return texture_; }
  void SetTexture(std::string texture) { texture_ = std::move(texture); }
  // Pixels of the texture the sprite covers.
  Rect rect() const { return rect_; }
  void SetRect(Rect rect) { rect_ = rect; }
  Vector2 pivot() const { return pivot_; }
  void SetPivot(Vector2 pivot) { pivot_ = pivot; }
  float pixelsPerUnit() const { return pixelsPerUnit_; }
  void SetPixelsPerUnit(float ppu) { pixelsPerUnit_ = ppu; }
  Vector2 size() const { return rect_.size(); }

 private:
  std::string texture_;
  Rect rect_{0, 0, 100, 100};
  Vector2 pivot_{0.5f, 0.5f};
  float pixelsPerUnit_ = 100;
};

}  // namespace engine
