/*
 * Moves a content rectangle within a view by pointer drags, inertia and edge correction. Drag
 * handlers place the content relative to where the drag began; LateUpdate then springs or glides
 * it when no drag is active, estimates velocity while one is, and reports changes. Both work on
 * viewBounds_ and contentBounds_, cached in the view's local space, so UpdateBounds has to run
 * before CalculateOffset or any normalized position is worked out. Positions are written through
 * SetContentAnchoredPosition, which respects the enabled axes, or through SetNormalized, which
 * does not check them.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/assets/Fields.h"
#include "engine/time/Time.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(ScrollRect);
ENGINE_DEFINE_FIELDS(ScrollRect) {
  fields.Add("content", &ScrollRect::content_)
      .Add("viewport", &ScrollRect::viewport_)
      .Add("horizontal", &ScrollRect::horizontal_)
      .Add("vertical", &ScrollRect::vertical_)
      .Add("movementType", &ScrollRect::movementType_)
      .Add("elasticity", &ScrollRect::elasticity_)
      .Add("inertia", &ScrollRect::inertia_)
      .Add("decelerationRate", &ScrollRect::decelerationRate_);
}

namespace {
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
float At(const Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }

// Resistance past an edge: the result grows ever more slowly and stays below viewSize. With a view
// of 100, an overshoot of 100 shows as about 35.5. The sign of the input is kept.
float RubberDelta(float overStretching, float viewSize) {
  return (1 - (1 / ((std::fabs(overStretching) * 0.55f / viewSize) + 1))) * viewSize * (overStretching < 0 ? -1.0f : 1.0f);
}

// Critically damped spring towards `target`, as game engines smooth values.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  smoothTime = std::max(0.0001f, smoothTime);
  float omega = 2 / smoothTime;
  float x = omega * dt;
  // Polynomial approximation of exp(-x), which keeps the step stable for long frames.
  float e = 1 / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
  float change = current - target;
  float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float output = target + (change + temp) * e;
  // True when the step has passed the target; it then lands exactly on it with zero velocity
  // instead of swinging back.
  if ((target - current > 0) == (output > target)) {
    output = target;
    velocity = dt > 0 ? (output - target) / dt : 0;
  }
  return output;
}
}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport_.Get()) return v;
  return dynamic_cast<RectTransform*>(transform());
}

// Const because the position getters refresh the cache too, hence the mutable bounds. Without a
// view the old bounds stay; without content its bounds become empty.
void ScrollRect::UpdateBounds() const {
  RectTransform* view = viewRect();
  RectTransform* c = content_.Get();
  if (!view) return;
  Rect vr = view->rect();
  viewBounds_ = {vr.min(), vr.max()};
  if (!c) {
    contentBounds_ = {};
    return;
  }
  Vector3 corners[4];
  c->GetWorldCorners(corners);
  Vector2 mn{std::numeric_limits<float>::max(), std::numeric_limits<float>::max()}, mx{-mn.x, -mn.y};
  for (auto& corner : corners) {
    // All four corners are converted and enclosed, so scaled or rotated content still gets an
    // axis-aligned box in view space.
    Vector3 p = view->InverseTransformPoint(corner);
    mn = {std::min(mn.x, p.x), std::min(mn.y, p.y)};
    mx = {std::max(mx.x, p.x), std::max(mx.y, p.y)};
  }
  // Content smaller than the view is treated as filling it, placed by its pivot.
  Vector2 size = mx - mn, center = (mn + mx) * 0.5f, pivot = c->pivot();
  Vector2 excess = viewBounds_.size() - size;
  for (int a = 0; a < 2; ++a)
    if (At(excess, a) > 0) {
      // Shifts the centre so that the pivot side stays put as the box grows. For height 60 in a
      // view of 100 with pivot 1, the centre drops by 20 and the top edge does not move.
      At(center, a) -= At(excess, a) * (At(pivot, a) - 0.5f);
      At(size, a) = At(viewBounds_.size(), a);
    }
  contentBounds_ = {center - size * 0.5f, center + size * 0.5f};
}

// Returns the correction that, added to the content after it has moved by delta, closes a gap at a
// view edge. With a view from 0 to 100 and content from 10 to 210, x is -10. Content bounds are
// never smaller than the view, so an axis has a gap on one side at most; the 0.001 tolerance
// ignores rounding noise.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 offset;
  if (movementType_ == MovementType::Unrestricted) return offset;
  Vector2 mn = contentBounds_.min, mx = contentBounds_.max;
  if (horizontal_) {
    mn.x += delta.x;
    mx.x += delta.x;
    float maxOffset = viewBounds_.max.x - mx.x, minOffset = viewBounds_.min.x - mn.x;
    if (minOffset < -0.001f) offset.x = minOffset;
    else if (maxOffset > 0.001f) offset.x = maxOffset;
  }
  if (vertical_) {
    mn.y += delta.y;
    mx.y += delta.y;
    float maxOffset = viewBounds_.max.y - mx.y, minOffset = viewBounds_.min.y - mn.y;
    if (maxOffset > 0.001f) offset.y = maxOffset;
    else if (minOffset < -0.001f) offset.y = minOffset;
  }
  return offset;
}

void ScrollRect::SetContentAnchoredPosition(Vector2 position) {
  RectTransform* c = content_.Get();
  if (!c) return;
  // A disabled axis keeps its current value, whatever the drag or glide asked for.
  if (!horizontal_) position.x = c->anchoredPosition().x;
  if (!vertical_) position.y = c->anchoredPosition().y;
  if (position != c->anchoredPosition()) {
    c->SetAnchoredPosition(position);
    UpdateBounds();
  }
}

float ScrollRect::horizontalNormalizedPosition() const {
  UpdateBounds();
  float content = contentBounds_.size().x, view = viewBounds_.size().x;
  // With nothing hidden the division below would be by zero or nearly so, and the answer is one of
  // the two ends.
  if (content <= view || std::fabs(content - view) < 1e-4f) return viewBounds_.min.x > contentBounds_.min.x ? 1.0f : 0.0f;
  // With a view from 0 to 100 and content from -50 to 250, 50 of the 200 hidden units lie to the
  // left, giving 0.25.
  return (viewBounds_.min.x - contentBounds_.min.x) / (content - view);
}

float ScrollRect::verticalNormalizedPosition() const {
  UpdateBounds();
  float content = contentBounds_.size().y, view = viewBounds_.size().y;
  if (content <= view || std::fabs(content - view) < 1e-4f) return viewBounds_.min.y > contentBounds_.min.y ? 1.0f : 0.0f;
  return (viewBounds_.min.y - contentBounds_.min.y) / (content - view);
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  SetNormalized(p.x, 0);
  SetNormalized(p.y, 1);
}

void ScrollRect::SetNormalized(float value, int axis) {
  RectTransform* c = content_.Get();
  if (!c) return;
  // Pending layout can still resize the content, so it is run before measuring; otherwise the
  // position would be worked out from an outdated size.
  LayoutRebuilder::RebuildQueued();
  UpdateBounds();
  float hidden = At(contentBounds_.size(), axis) - At(viewBounds_.size(), axis);
  float contentMin = At(viewBounds_.min, axis) - value * hidden;
  Vector2 position = c->anchoredPosition();
  float next = At(position, axis) + contentMin - At(contentBounds_.min, axis);
  if (std::fabs(At(position, axis) - next) > 0.01f) {
    At(position, axis) = next;
    c->SetAnchoredPosition(position);
    // Leftover speed would carry the content away from the requested position.
    At(velocity_, axis) = 0;
    UpdateBounds();
  }
}

void ScrollRect::OnInitializePotentialDrag(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  // A press alone stops a glide, before any drag begins.
  velocity_ = {};
}

void ScrollRect::OnBeginDrag(PointerEventData& data) {
  if (data.button != InputButton::Left || !isActiveAndEnabled() || !content_) return;
  UpdateBounds();
  pointerStartLocal_ = {};
  ScreenPointToLocalPointInRectangle(viewRect(), data.position, data.pressEventCamera(), pointerStartLocal_);
  contentStartPosition_ = content_->anchoredPosition();
  dragging_ = true;
}

void ScrollRect::OnDrag(PointerEventData& data) {
  if (!dragging_ || data.button != InputButton::Left || !isActiveAndEnabled() || !content_) return;
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(viewRect(), data.position, data.pressEventCamera(), local)) return;
  UpdateBounds();
  // Measured from the start of the drag, not from the last event, so edge corrections do not build
  // up and the content returns under the pointer once it is back in range.
  Vector2 position = contentStartPosition_ + (local - pointerStartLocal_);
  Vector2 offset = CalculateOffset(position - content_->anchoredPosition());
  position += offset;
  if (movementType_ == MovementType::Elastic) {
    // The position was just put exactly on the edge; this lets it out again by the damped part of
    // the overshoot.
    if (offset.x != 0) position.x -= RubberDelta(offset.x, viewBounds_.size().x);
    if (offset.y != 0) position.y -= RubberDelta(offset.y, viewBounds_.size().y);
  }
  SetContentAnchoredPosition(position);
}

void ScrollRect::OnEndDrag(PointerEventData& data) {
  if (data.button != InputButton::Left) return;
  dragging_ = false;
}

void ScrollRect::OnEnable() {
  // With the remembered state cleared, a view of non-zero size counts as changed in the next
  // LateUpdate, so listeners receive an initial value.
  prevPosition_ = {};
  prevViewBounds_ = prevContentBounds_ = {};
}

void ScrollRect::OnDisable() {
  dragging_ = false;
  velocity_ = {};
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content_.Get();
  if (!c) return;
  UpdateBounds();
  float dt = Time::unscaledDeltaTime();
  Vector2 offset = CalculateOffset({});
  if (!dragging_ && (offset != Vector2() || velocity_ != Vector2())) {
    Vector2 position = c->anchoredPosition();
    for (int a = 0; a < 2; ++a) {
      if (movementType_ == MovementType::Elastic && At(offset, a) != 0) {
        float speed = At(velocity_, a);
        At(position, a) = SmoothDamp(At(c->anchoredPosition(), a), At(c->anchoredPosition(), a) + At(offset, a), speed,
                                     elasticity_, dt);
        if (std::fabs(speed) < 1) speed = 0;
        At(velocity_, a) = speed;
      } else if (inertia_) {
        // The rate is the share of speed left after one second, whatever the frame rate: at 0.135,
        // a speed of 1000 falls to 135.
        At(velocity_, a) *= std::pow(decelerationRate_, dt);
        if (std::fabs(At(velocity_, a)) < 1) At(velocity_, a) = 0;
        At(position, a) += At(velocity_, a) * dt;
      } else {
        At(velocity_, a) = 0;
      }
    }
    if (movementType_ == MovementType::Clamped) {
      // Checked against the proposed position, so the content never shows a frame beyond the edge.
      offset = CalculateOffset(position - c->anchoredPosition());
      position += offset;
    }
    SetContentAnchoredPosition(position);
  }
  if (dragging_ && inertia_ && dt > 0) {
    // prevPosition_ still holds the last recorded position here, so this has to come before
    // UpdatePrevData. The blend evens out jerky pointer motion: a frame of 0.02 s takes 20% of the
    // new speed.
    Vector2 now = (c->anchoredPosition() - prevPosition_) / dt;
    velocity_ = Vector2::Lerp(velocity_, now, std::min(1.0f, dt * 10));
  }
  if (viewBounds_ != prevViewBounds_ || contentBounds_ != prevContentBounds_ || c->anchoredPosition() != prevPosition_) {
    // Saved before the listeners run, so a move made by one of them is noticed as a change in the
    // next frame.
    UpdatePrevData();
    onValueChanged_.Invoke(normalizedPosition());
  }
}

void ScrollRect::UpdatePrevData() {
  if (RectTransform* c = content_.Get()) prevPosition_ = c->anchoredPosition();
  prevViewBounds_ = viewBounds_;
  prevContentBounds_ = contentBounds_;
}

}  // namespace engine
