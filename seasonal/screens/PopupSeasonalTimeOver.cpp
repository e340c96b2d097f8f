#include "seasonal/screens/PopupSeasonalTimeOver.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSeasonalTimeOver);

}  // namespace Kestrune
