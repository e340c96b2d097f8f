#include "seasonal/PopupSeasonalEnd.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSeasonalEnd);

}  // namespace Kestrune
