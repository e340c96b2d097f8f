#include "seasonal/PopupSeasonalEnter.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSeasonalEnter);

}  // namespace Kestrune
