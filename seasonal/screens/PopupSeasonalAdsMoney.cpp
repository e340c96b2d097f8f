#include "seasonal/screens/PopupSeasonalAdsMoney.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSeasonalAdsMoney);

}  // namespace Kestrune
