/*
 * Fills the base floating widget with a facility icon chosen by index, then lets the caller drive
 * the ring's fill and the icon's visibility; unset image references are skipped.
 */
#include "seasonal/world/InGameSeasonalWorkTimeUI.h"

#include "core/config/Config.h"
#include "engine/assets/Fields.h"
#include "engine/base/CompositeFormatter.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalWorkTimeUI);
ENGINE_DEFINE_FIELDS(InGameSeasonalWorkTimeUI) {
  fields.Add("orderImg", &InGameSeasonalWorkTimeUI::orderImg).Add("progressImg", &InGameSeasonalWorkTimeUI::progressImg);
}

void InGameSeasonalWorkTimeUI::Init(engine::Transform* parent, int index) {
  InGameFloatingUI::Init(parent);
  // The sprite name is built from the index, so index 3 asks the atlas for
  // Icon_Seasonal_Facility_3; without a config the image keeps the sprite it had.
  if (engine::Image* icon = orderImg.Get())
    if (Config* config = Config::Instance())
      icon->SetSprite(
          config->GetAtlasImg("icon_stage", engine::CompositeFormatter::Format("Icon_Seasonal_Facility_{0}", index)).get());
}

void InGameSeasonalWorkTimeUI::SetProgress(float progress) {
  if (engine::Image* fill = progressImg.Get()) fill->SetFillAmount(progress);
}

void InGameSeasonalWorkTimeUI::ShowOrderImage(bool show) {
  if (engine::Image* icon = orderImg.Get()) icon->gameObject()->SetActive(show);
}

}  // namespace Kestrune
