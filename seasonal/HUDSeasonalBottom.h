#pragma once

#include "engine/assets/FieldsDecl.h"
#include "engine/scene/Component.h"
#include "seasonal/PageSeasonalShop.h"

namespace engine {
class Transform;
}

namespace Kestrune {

// The seasonal HUD's bottom menu. So far only the fly targets of seasonal card rewards; its buttons and pages
// come with the seasonal screens.
class HUDSeasonalBottom : public engine::Behaviour {
  ENGINE_TYPE(HUDSeasonalBottom, engine::Behaviour)
  ENGINE_FIELDS(HUDSeasonalBottom)

 public:
  // The manager and facility buttons (optional).
  engine::Ref<engine::Transform> managerBtn;
  engine::Ref<engine::Transform> facilityBtn;

  // Seasonal manager cards (reward types 7 to 9) fly to the manager button, facility cards (10 and 11) to the
  // facility button; null for any other type or a missing button.
  engine::Transform* GetRewardTrans(int rewardType) const;
  // Opens the seasonal shop (kept loaded) on that tab, scrolled to the item.
  void OpenShop(PageSeasonalShop::ShopContentsType type, int item);

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
};

}  // namespace Kestrune
