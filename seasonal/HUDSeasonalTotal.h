#pragma once

#include <vector>

#include "core/ui/UIBase.h"
#include "core/ui/UIPathAttribute.h"
#include "engine/assets/FieldsDecl.h"
#include "engine/math/Vector.h"

namespace engine {
class Transform;
}

namespace Kestrune {

class HUDSeasonalBottom;

// The seasonal mode's heads-up display.
class HUDSeasonalTotal : public UIBase {
  ENGINE_TYPE(HUDSeasonalTotal, UIBase)
  ENGINE_FIELDS(HUDSeasonalTotal)

 public:
  KR_UI_PATH(HUDSeasonalTotal);

  // Where a currency's flight ends on the HUD. The currency bar will answer this once it is built; until then
  // the template names the target of each currency it shows.
  struct CurrencyTarget {
    ENGINE_FIELDS(CurrencyTarget)
   public:
    int currency = 0;
    engine::Ref<engine::Transform> target;
  };
  std::vector<CurrencyTarget> currencyTargets;
  // The overlay's bottom menu.
  engine::Ref<HUDSeasonalBottom> HUDBottom;

  HUDSeasonalBottom* GetHudBottom() const;
  // The world position of a currency's field. Potion (6) stands for the seasonal material (8) and Money (1) for
  // the seasonal money (7) here; the zero vector for a currency without a target.
  engine::Vector3 GetHUDWorldPos(int cidx) const;
  // The three seasonal mission slots, once the stage has loaded; the slots come with the seasonal missions.
  void InitMission() {}
};

}  // namespace Kestrune
