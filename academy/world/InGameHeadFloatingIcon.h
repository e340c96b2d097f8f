#pragma once

#include "academy/world/InGameFloatingUI.h"
#include "core/ui/UIPathAttribute.h"

namespace engine {
class SpriteRenderer;
}  // namespace engine

namespace Kestrune {

// The marketing icon over a student's head while a campaign runs. A world sprite, so its kind's group is made
// at LoadScale; it waits out of view until Init places it.
class InGameHeadFloatingIcon : public InGameFloatingUI {
  ENGINE_TYPE(InGameHeadFloatingIcon, InGameFloatingUI)
  ENGINE_FIELDS(InGameHeadFloatingIcon)

 public:
  KR_FLOATING_UI_PATH(InGameHeadFloatingIcon);
  // The scale owners load this kind with.
  static constexpr float LoadScale = 60.0f;
  static constexpr const char* IconFormat = "Dynamic_Icon_MarketingHead{0:00}";

  engine::Ref<engine::SpriteRenderer> marketingIcon;

  // Places the icon and shows the running campaign's head sprite.
  void Init(engine::Transform* parent) override;

 protected:
  void Awake() override;
};

}  // namespace Kestrune
