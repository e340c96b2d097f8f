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

// The main mode's heads-up display.
class HUDTotal : public UIBase {
  ENGINE_TYPE(HUDTotal, UIBase)
  ENGINE_FIELDS(HUDTotal)

 public:
  KR_UI_PATH(HUDTotal);

  // Where a currency's flight ends on the HUD. The currency bar and the bottom bar will answer this once they
  // are built; until then the template names the target of each currency it shows.
  struct CurrencyTarget {
    ENGINE_FIELDS(CurrencyTarget)
   public:
    int currency = 0;
    engine::Ref<engine::Transform> target;
  };
  std::vector<CurrencyTarget> currencyTargets;

  // The world position of the HUD field of a currency id (the end of a currency flight); the zero vector for a
  // currency the HUD does not show, or whose target is gone.
  engine::Vector3 GetHUDWorldPos(int currency) const;
  // Drops the HUD's subscriptions before it is unloaded; it holds none yet.
  void Clear() {}
};

}  // namespace Kestrune
