#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"

namespace engine {

class CanvasCamera;

// Clips what is below it to its rectangle: nothing outside it is drawn or can be hit by a pointer. The
// graphic on the mask's own object is drawn only with showMaskGraphic. RectMask2D is the same clip without
// needing a graphic.
class Mask : public Behaviour {
  ENGINE_TYPE(Mask, Behaviour)
 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }

  ENGINE_FIELDS(Mask)

 public:
  bool showMaskGraphic() const { return showMaskGraphic_; }
  void SetShowMaskGraphic(bool value) { showMaskGraphic_ = value; }
  // Whether the screen point is inside the clip.
  bool Contains(Vector2 screenPoint, const CanvasCamera* camera) const;

 private:
  bool showMaskGraphic_ = true;
};

class RectMask2D : public Behaviour {
  ENGINE_TYPE(RectMask2D, Behaviour)
 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }


 public:
  bool Contains(Vector2 screenPoint, const CanvasCamera* camera) const;
};

}  // namespace engine
