#include "ui/HUDTotal.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HUDTotal);
ENGINE_DEFINE_FIELDS(HUDTotal) { fields.Add("currencyTargets", &HUDTotal::currencyTargets); }
ENGINE_DEFINE_FIELDS(HUDTotal::CurrencyTarget) {
  fields.Add("currency", &HUDTotal::CurrencyTarget::currency).Add("target", &HUDTotal::CurrencyTarget::target);
}

engine::Vector3 HUDTotal::GetHUDWorldPos(int currency) const {
  for (const auto& entry : currencyTargets)
    if (entry.currency == currency)
      if (const engine::Transform* target = entry.target.Get()) return target->position();
  return {};
}

}  // namespace Kestrune
