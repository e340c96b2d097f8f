/*
 * Maps a requested number to a shown value, and that value to the anchors of the fill and handle.
 * Setters for the value and range end in Refresh, which clamps, redraws and then raises the event.
 * Pointer input runs the other way: UpdateDrag turns a screen position into a fraction of the
 * track, which goes through SetNormalizedValue into the same path.
 */
#include "engine/ui/Slider.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(Slider);
ENGINE_DEFINE_FIELDS(Slider) {
  fields.Add("minValue", &Slider::minValue_)
      .Add("maxValue", &Slider::maxValue_)
      .Add("wholeNumbers", &Slider::wholeNumbers_)
      .Add("value", &Slider::requested_)
      .Add("direction", &Slider::direction_)
      .Add("fillRect", &Slider::fillRect_)
      .Add("handleRect", &Slider::handleRect_)
      .AfterLoad(&Slider::AfterLoad);
}

namespace {
float& At(Vector2& v, int axis) { return axis == 0 ? v.x : v.y; }
}  // namespace

void Slider::AfterLoad() {
  value_ = ClampValue(requested_);
  UpdateVisuals();
}

float Slider::ClampValue(float v) const {
  // std::clamp needs its low bound not above its high one, so a range given backwards is sorted
  // first.
  float lo = std::min(minValue_, maxValue_), hi = std::max(minValue_, maxValue_);
  float c = std::clamp(v, lo, hi);
  return wholeNumbers_ ? std::round(c) : c;
}

void Slider::Set(float v, bool notify) {
  requested_ = v;
  Refresh(notify);
}

void Slider::Refresh(bool notify) {
  float next = ClampValue(requested_);
  bool changed = next != value_;
  value_ = next;
  UpdateVisuals();  // also when only the range moved: the fill shows the fraction
  // Raised after the visuals, so a listener finds the slider already moved.
  if (changed && notify) onValueChanged_.Invoke(value_);
}

void Slider::SetMinValue(float v) {
  if (minValue_ == v) return;
  minValue_ = v;
  Refresh(true);
}

void Slider::SetMaxValue(float v) {
  if (maxValue_ == v) return;
  maxValue_ = v;
  Refresh(true);
}

void Slider::SetWholeNumbers(bool v) {
  if (wholeNumbers_ == v) return;
  wholeNumbers_ = v;
  Refresh(true);
}

float Slider::normalizedValue() const {
  // An empty range would divide by zero. A backwards range still works: from 10 to 0, the value
  // 7.5 gives -2.5 / -10 = 0.25.
  if (std::fabs(maxValue_ - minValue_) < 1e-6f) return 0;
  return std::clamp((value_ - minValue_) / (maxValue_ - minValue_), 0.0f, 1.0f);
}

void Slider::SetNormalizedValue(float v) { SetValue(minValue_ + (maxValue_ - minValue_) * std::clamp(v, 0.0f, 1.0f)); }

void Slider::SetDirection(Direction d) {
  direction_ = d;
  UpdateVisuals();
}

void Slider::SetFillRect(RectTransform* rect) {
  fillRect_ = rect;
  UpdateVisuals();
}

void Slider::SetHandleRect(RectTransform* rect) {
  handleRect_ = rect;
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  float n = normalizedValue();
  int a = axis();
  if (RectTransform* fill = fillRect_.Get()) {
    Vector2 min{0, 0}, max{1, 1};
    auto* image = fill->gameObject()->GetComponent<Image>();
    if (image && image->type() == Image::Type::Filled) {
      // A Filled image cuts itself off, so its rectangle keeps the full anchors; other fills are
      // sized by moving one anchor.
      image->SetFillAmount(n);
    } else if (reversed()) {
      // RightToLeft at 0.25 spans anchors 0.75 to 1, growing from the right edge.
      At(min, a) = 1 - n;
    } else {
      At(max, a) = n;
    }
    fill->SetAnchorMin(min);
    fill->SetAnchorMax(max);
  }
  if (RectTransform* handle = handleRect_.Get()) {
    Vector2 min{0, 0}, max{1, 1};
    // Both anchors meet at one point along the slider, while across it the handle stretches over
    // its parent.
    At(min, a) = At(max, a) = reversed() ? 1 - n : n;
    handle->SetAnchorMin(min);
    handle->SetAnchorMax(max);
  }
}

void Slider::UpdateDrag(PointerEventData& data) {
  RectTransform* area = nullptr;
  // The track is the handle's parent, or the fill's parent when there is no handle. The handle and
  // fill themselves move with the value, so they cannot serve as a fixed measure.
  if (RectTransform* h = handleRect_.Get()) area = dynamic_cast<RectTransform*>(h->parent());
  if (!area)
    if (RectTransform* f = fillRect_.Get()) area = dynamic_cast<RectTransform*>(f->parent());
  if (!area) return;
  int a = axis();
  Vector2 size = area->rect().size();
  float length = a == 0 ? size.x : size.y;
  if (length <= 0) return;
  Vector2 local;
  if (!ScreenPointToLocalPointInRectangle(area, data.position, data.pressEventCamera(), local)) return;
  // Subtracting the rectangle's own origin makes the result independent of the pivot: with x =
  // -100, width 200 and a local x of -50, this is 50 / 200 = 0.25, or 0.75 when reversed.
  float along = (a == 0 ? local.x - area->rect().x : local.y - area->rect().y) / length;
  along = std::clamp(along, 0.0f, 1.0f);
  SetNormalizedValue(reversed() ? 1 - along : along);
}

void Slider::OnPointerDown(PointerEventData& data) {
  if (data.button != InputButton::Left || !IsInteractable()) return;
  // The base call records the press and tints; UpdateDrag then moves the value to the pointer
  // without waiting for a drag.
  Selectable::OnPointerDown(data);
  UpdateDrag(data);
}

void Slider::OnDrag(PointerEventData& data) {
  if (data.button != InputButton::Left || !IsInteractable()) return;
  UpdateDrag(data);
}

void Slider::OnInitializePotentialDrag(PointerEventData& data) { data.useDragThreshold = false; }

}  // namespace engine
