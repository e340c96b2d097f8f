#include "seasonal/HUDSeasonalTotal.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HUDSeasonalTotal);

}  // namespace Kestrune
