/*
 * Registers both clip components and gives them the same hit test: the component's own transform,
 * viewed as a RectTransform, is checked against the screen point through the given camera, and
 * showMaskGraphic_ plays no part in the answer.
 */
#include "engine/ui/Mask.h"

#include "engine/assets/Fields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Mask);
ENGINE_DEFINE_FIELDS(Mask) { fields.Add("showMaskGraphic", &Mask::showMaskGraphic_); }
ENGINE_REGISTER_COMPONENT(RectMask2D);

bool Mask::Contains(Vector2 screenPoint, const CanvasCamera* camera) const {
  return RectangleContainsScreenPoint(dynamic_cast<const RectTransform*>(transform()), screenPoint, camera);
}

bool RectMask2D::Contains(Vector2 screenPoint, const CanvasCamera* camera) const {
  return RectangleContainsScreenPoint(dynamic_cast<const RectTransform*>(transform()), screenPoint, camera);
}

}  // namespace engine
