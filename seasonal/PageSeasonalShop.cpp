#include "seasonal/PageSeasonalShop.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageSeasonalShop);

void PageSeasonalShop::SetFocus(ShopContentsType type, int item) {
  focusType = type;
  focusItem = item;
}

}  // namespace Kestrune
