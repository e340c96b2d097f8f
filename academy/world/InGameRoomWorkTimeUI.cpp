/*
 * Turns a current and a maximum value into the fill of the bar's image, and does nothing while no
 * image is set.
 */
#include "academy/world/InGameRoomWorkTimeUI.h"

#include <algorithm>
#include <cmath>

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/ui/Image.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameRoomWorkTimeUI);
ENGINE_REGISTER_COMPONENT(InGameFocusProgressUI);
ENGINE_DEFINE_FIELDS(InGameRoomWorkTimeUI) {
  fields.Add("progressImg", &InGameRoomWorkTimeUI::progressImg);
}

float InGameRoomWorkTimeUI::Fraction(float cur, float max) {
  // Written as a negated test so that a maximum that is NaN also returns 0. Otherwise 3 of 12
  // gives 0.25, and 15 of 12 is held at 1.
  if (!(max > 0)) return 0;
  const float f = cur / max;
  return std::isfinite(f) ? std::clamp(f, 0.0f, 1.0f) : 0.0f;
}

void InGameRoomWorkTimeUI::SetProgress(float cur, float max) {
  if (engine::Image* img = progressImg.Get()) img->SetFillAmount(Fraction(cur, max));
}

}  // namespace Kestrune
