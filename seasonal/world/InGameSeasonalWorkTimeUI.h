#pragma once

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"

namespace engine {
class Image;
}

namespace Kestrune {

// A guest's ordering progress: a filling ring with the icon of the facility it will order from.
class InGameSeasonalWorkTimeUI : public InGameFloatingUI {
  ENGINE_TYPE(InGameSeasonalWorkTimeUI, InGameFloatingUI)
  ENGINE_FIELDS(InGameSeasonalWorkTimeUI)

 public:
  KR_FLOATING_UI_PATH(InGameSeasonalWorkTimeUI);

  engine::Ref<engine::Image> orderImg;
  engine::Ref<engine::Image> progressImg;

  void Init(engine::Transform* parent, int index);
  void SetProgress(float progress);
  void ShowOrderImage(bool show);
  void SetTracking(bool value) { TrackingPos = value; }
};

}  // namespace Kestrune
