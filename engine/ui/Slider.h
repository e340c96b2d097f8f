#pragma once

#include "engine/ui/Selectable.h"
#include "engine/ui/UiEvent.h"

namespace engine {

class RectTransform;

// A value between a minimum and a maximum, shown by a fill rectangle and a handle, dragged by the pointer.
// The minimum, maximum and value may be set in any order with the same result: the slider keeps the value last
// asked for and shows it clamped to the current range (rounded with wholeNumbers), so value 5 then maximum 10
// gives 5, as maximum 10 then value 5 does. onValueChanged is raised when the value shown changes, whether by
// a new value or a new range; setting the value it already shows raises nothing.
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
  // The value last asked for, before clamping.
  float requestedValue() const { return requested_; }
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
  void Refresh(bool notify);
  float ClampValue(float value) const;
  void UpdateVisuals();
  void UpdateDrag(PointerEventData& data);
  void AfterLoad();
  int axis() const { return direction_ == Direction::LeftToRight || direction_ == Direction::RightToLeft ? 0 : 1; }
  bool reversed() const { return direction_ == Direction::RightToLeft || direction_ == Direction::TopToBottom; }

  float minValue_ = 0;
  float maxValue_ = 1;
  bool wholeNumbers_ = false;
  float value_ = 0;      // shown: the requested value clamped to the range
  float requested_ = 0;  // asked for
  Direction direction_ = Direction::LeftToRight;
  Ref<RectTransform> fillRect_;
  Ref<RectTransform> handleRect_;
  UiEvent<float> onValueChanged_;
};

ENGINE_ENUM_NAMES(Slider::Direction, {"LeftToRight", Slider::Direction::LeftToRight},
                  {"RightToLeft", Slider::Direction::RightToLeft}, {"BottomToTop", Slider::Direction::BottomToTop},
                  {"TopToBottom", Slider::Direction::TopToBottom})

}  // namespace engine
