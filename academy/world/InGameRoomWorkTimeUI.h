#pragma once

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"

namespace engine {
class Image;
}

namespace Kestrune {

// The work-time bar over a slot: how far the student in it has got. The slot keeps it hidden until someone
// works and reports the progress every frame; the store's bars over walking students track their anchor.
class InGameRoomWorkTimeUI : public InGameFloatingUI {
  ENGINE_TYPE(InGameRoomWorkTimeUI, InGameFloatingUI)
  ENGINE_FIELDS(InGameRoomWorkTimeUI)

 public:
  KR_FLOATING_UI_PATH(InGameRoomWorkTimeUI);

  engine::Ref<engine::Image> progressImg;

  // Fill cur / max; a maximum of 0 or below, or a value that is no number, shows an empty bar.
  void SetProgress(float cur, float max);
  void SetTracking(bool value) { TrackingPos = value; }

  // The fill a bar shows for cur of max, within 0 to 1.
  static float Fraction(float cur, float max);
};

// The work-time bar of a slot in focus mode: the same bar with a look of its own.
class InGameFocusProgressUI : public InGameRoomWorkTimeUI {
  ENGINE_TYPE(InGameFocusProgressUI, InGameRoomWorkTimeUI)

 public:
  KR_FLOATING_UI_PATH(InGameFocusProgressUI);
};

}  // namespace Kestrune
