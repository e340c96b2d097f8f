#pragma once

#include <functional>

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"

namespace engine {
class Button;
class Image;
class RectTransform;
}  // namespace engine

namespace Kestrune {

// The catnap bar over a slot whose student sleeps, with the button that wakes it: the tap plays the hide, and
// the hide's end (an animation event) hands over to the slot.
class InGameCatnapProgressUI : public InGameFloatingUI {
  ENGINE_TYPE(InGameCatnapProgressUI, InGameFloatingUI)
  ENGINE_FIELDS(InGameCatnapProgressUI)

 public:
  KR_FLOATING_UI_PATH(InGameCatnapProgressUI);

  engine::Ref<engine::Image> progressImg;
  engine::Ref<engine::Button> wakeUpBtn;
  // The slot's wake-up step.
  std::function<void()> OnWakeUp;

  // Fill cur / max, an empty bar for a maximum of 0 or below.
  void SetProgress(float cur, float max);
  // The wake-up button's rectangle, for tutorial pointers.
  engine::RectTransform* GetButtonRt() const;
  // The wake-up tap: plays the hide; without an animator to play it the slot is woken at once.
  void OnClickHide();
  // The end event of the hide.
  void OnHideAniDone();

 protected:
  void Awake() override;
};

}  // namespace Kestrune
