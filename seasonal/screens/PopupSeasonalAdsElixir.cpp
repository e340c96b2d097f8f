#include "seasonal/screens/PopupSeasonalAdsElixir.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSeasonalAdsElixir);

}  // namespace Kestrune
