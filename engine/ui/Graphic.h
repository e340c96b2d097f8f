#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Color.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/sprite/Material.h"

namespace engine {

class Canvas;
class CanvasCamera;
class RectTransform;

// Something drawn on a canvas in its object's rectangle. A raycast target can be hit by pointers (see
// EventSystem); the colour is tinted by selectable transitions and faded by canvas groups when drawn.
class Graphic : public Behaviour {
  ENGINE_TYPE(Graphic, Behaviour)
 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

  ENGINE_FIELDS(Graphic)

 public:
  Graphic();
  ~Graphic() override;

  Color color() const { return color_; }
  void SetColor(Color color) { color_ = color; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool value) { raycastTarget_ = value; }
  Material* material() const { return material_.Get(); }
  void SetMaterial(Material* material) { material_ = material; }

  RectTransform* rectTransform() const;
  // The nearest enabled canvas at or above the object; null when there is none.
  Canvas* canvas() const;

  // Multipliers set by selectable transitions: a tint and a fade of the alpha.
  Color tint() const { return tint_; }
  void SetTint(Color tint) { tint_ = tint; }
  float crossFadeAlpha() const { return crossFadeAlpha_; }
  void SetCrossFadeAlpha(float alpha) { crossFadeAlpha_ = alpha; }
  // The colour to draw with: colour times tint, alpha also times the fade and the canvas groups' alpha.
  Color DrawColor() const;

  // A further test of a hit inside the rectangle; true unless a graphic refines it.
  virtual bool IsRaycastLocationValid(Vector2 screenPoint, const CanvasCamera* camera) const;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  // Asks the layout around this graphic to be rebuilt (its preferred size changed).
  void SetLayoutDirty();

 private:
  Color color_ = Color::White();
  bool raycastTarget_ = true;
  Ref<Material> material_;
  Color tint_ = Color::White();
  float crossFadeAlpha_ = 1;
};

}  // namespace engine
