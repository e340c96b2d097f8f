#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"
#include "engine/scene/Component.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Rect.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

// A scroll view: the content rectangle moves inside the viewport (the scroll rect's own rectangle when no
// viewport is set) by dragging, then glides on with its velocity (inertia) and springs back inside (elastic) or
// stops at the edges (clamped). Normalized positions run from 0 to 1 over the part of the content that does not
// fit: horizontal 0 is the left end, vertical 1 is the top. onValueChanged gets the normalized position at the
// end of each frame in which the view moved. An idle view costs one bounds check per frame.
class ScrollRect : public Behaviour,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler {
  ENGINE_TYPE(ScrollRect, Behaviour)
  ENGINE_FIELDS(ScrollRect)

 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  RectTransform* content() const { return content_.Get(); }
  void SetContent(RectTransform* content) { content_ = content; }
  RectTransform* viewport() const { return viewport_.Get(); }
  void SetViewport(RectTransform* viewport) { viewport_ = viewport; }
  bool horizontal() const { return horizontal_; }
  void SetHorizontal(bool value) { horizontal_ = value; }
  bool vertical() const { return vertical_; }
  void SetVertical(bool value) { vertical_ = value; }
  MovementType movementType() const { return movementType_; }
  void SetMovementType(MovementType type) { movementType_ = type; }
  float elasticity() const { return elasticity_; }
  void SetElasticity(float value) { elasticity_ = value; }
  bool inertia() const { return inertia_; }
  void SetInertia(bool value) { inertia_ = value; }
  float decelerationRate() const { return decelerationRate_; }
  void SetDecelerationRate(float value) { decelerationRate_ = value; }
  Vector2 velocity() const { return velocity_; }
  void SetVelocity(Vector2 v) { velocity_ = v; }
  void StopMovement() { velocity_ = {}; }

  Vector2 normalizedPosition() const { return {horizontalNormalizedPosition(), verticalNormalizedPosition()}; }
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const;
  void SetHorizontalNormalizedPosition(float value) { SetNormalized(value, 0); }
  float verticalNormalizedPosition() const;
  void SetVerticalNormalizedPosition(float value) { SetNormalized(value, 1); }
  UiEvent<Vector2>& onValueChanged() { return onValueChanged_; }

  void OnInitializePotentialDrag(PointerEventData& data) override;
  void OnBeginDrag(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnEndDrag(PointerEventData& data) override;

 protected:
  void OnEnable() override;
  void OnDisable() override;
  void LateUpdate() override;

 private:
  struct Bounds {
    Vector2 min, max;
    Vector2 size() const { return max - min; }
    bool operator==(const Bounds&) const = default;
  };
  RectTransform* viewRect() const;
  void UpdateBounds() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void SetContentAnchoredPosition(Vector2 position);
  void SetNormalized(float value, int axis);
  void UpdatePrevData();

  Ref<RectTransform> content_;
  Ref<RectTransform> viewport_;
  bool horizontal_ = true;
  bool vertical_ = true;
  MovementType movementType_ = MovementType::Elastic;
  float elasticity_ = 0.1f;
  bool inertia_ = true;
  float decelerationRate_ = 0.135f;
  Vector2 velocity_;
  UiEvent<Vector2> onValueChanged_;

  bool dragging_ = false;
  Vector2 pointerStartLocal_;
  Vector2 contentStartPosition_;
  mutable Bounds viewBounds_, contentBounds_;
  Bounds prevViewBounds_, prevContentBounds_;
  Vector2 prevPosition_;
};

ENGINE_ENUM_NAMES(ScrollRect::MovementType, {"Unrestricted", ScrollRect::MovementType::Unrestricted},
                  {"Elastic", ScrollRect::MovementType::Elastic}, {"Clamped", ScrollRect::MovementType::Clamped})

}  // namespace engine
