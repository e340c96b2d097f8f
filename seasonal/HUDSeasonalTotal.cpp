#include "seasonal/HUDSeasonalTotal.h"

#include "core/config/Config.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"
#include "seasonal/HUDSeasonalBottom.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HUDSeasonalTotal);
ENGINE_DEFINE_FIELDS(HUDSeasonalTotal) {
  fields.Add("currencyTargets", &HUDSeasonalTotal::currencyTargets).Add("HUDBottom", &HUDSeasonalTotal::HUDBottom);
}
ENGINE_DEFINE_FIELDS(HUDSeasonalTotal::CurrencyTarget) {
  fields.Add("currency", &HUDSeasonalTotal::CurrencyTarget::currency)
      .Add("target", &HUDSeasonalTotal::CurrencyTarget::target);
}

HUDSeasonalBottom* HUDSeasonalTotal::GetHudBottom() const { return HUDBottom.Get(); }

engine::Vector3 HUDSeasonalTotal::GetHUDWorldPos(int cidx) const {
  if (cidx == Config::IdPotion) cidx = Config::IdSeasonalMaterial;
  if (cidx == Config::IdMoney) cidx = Config::IdSeasonalMoney;
  for (const auto& entry : currencyTargets)
    if (entry.currency == cidx)
      if (const engine::Transform* target = entry.target.Get()) return target->position();
  return {};
}

}  // namespace Kestrune
