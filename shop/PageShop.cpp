#include "shop/PageShop.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageShop);
ENGINE_DEFINE_FIELDS(PageShop) { fields.Add("currencyTargets", &PageShop::currencyTargets); }
ENGINE_DEFINE_FIELDS(PageShop::CurrencyTarget) {
  fields.Add("currency", &PageShop::CurrencyTarget::currency).Add("target", &PageShop::CurrencyTarget::target);
}

void PageShop::SetFocus(ShopContentsType type) { focusType = type; }

engine::Vector3 PageShop::GetCurrencyPos(int currency) const {
  for (const auto& entry : currencyTargets)
    if (entry.currency == currency)
      if (const engine::Transform* target = entry.target.Get()) return target->position();
  return {};
}

}  // namespace Kestrune
