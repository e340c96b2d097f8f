#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

// A value between a minimum and a maximum, shown by a fill rectangle and a handle, dragged by the pointer.
// Setting the value clamps it to the current range (and rounds it with wholeNumbers); changing the minimum or
// maximum clamps the value again, so the result depends on the order of the calls, as in the common engine UI:
// value 5 then maximum 10 leaves 1 (the value was clamped to the default range first). onValueChanged is
// raised only when the value changes. A template's values are taken together, in any order, and clamped once.
class Slider : public Selectable, public IDragHandler, public IInitializePotentialDragHandler {
  ENGINE_TYPE(Slider, Selectable)
  ENGINE_FIELDS(Slider)

 public:
  enum class Direction { LeftToRight = 0, RightToLeft = 1, BottomToTop = 2, TopToBottom = 3 };

  float minValue() const { return minValue_; }
  void SetMinValue(float value);
  float maxValue() const { return maxValue_; }
  void SetMaxValue(float value);
  bool wholeNumbers() const { return wholeNumbers_; }
  void SetWholeNumbers(bool value);
  float value() const { return value_; }
  void SetValue(float value) { Set(value, true); }
  void SetValueWithoutNotify(float value) { Set(value, false); }
  float normalizedValue() const;
  void SetNormalizedValue(float value);
  Direction direction() const { return direction_; }
  void SetDirection(Direction direction);
  RectTransform* fillRect() const { return fillRect_.Get(); }
  void SetFillRect(RectTransform* rect);
  RectTransform* handleRect() const { return handleRect_.Get(); }
  void SetHandleRect(RectTransform* rect);
  UiEvent<float>& onValueChanged() { return onValueChanged_; }

  void OnPointerDown(PointerEventData& data) override;
  void OnDrag(PointerEventData& data) override;
  void OnInitializePotentialDrag(PointerEventData& data) override;

 private:
  void Set(float value, bool notify);
  float ClampValue(float value) const;
  void UpdateVisuals();
  void UpdateDrag(PointerEventData& data);
  void AfterLoad();
  int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
  bool reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  UiEvent<float> onValueChanged_;
};

ENGINE_ENUM_NAMES(Slider::Direction, {"LeftToRight", Slider::Direction::LeftToRight},
                  {"RightToLeft", Slider::Direction::RightToLeft}, {"BottomToTop", Slider::Direction::BottomToTop},
                  {"TopToBottom", Slider::Direction::TopToBottom})

}  // namespace engine
