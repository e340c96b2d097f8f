#include "seasonal/screens/PopupSeasonalManagerInfo.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSeasonalManagerInfo);

}  // namespace Kestrune
