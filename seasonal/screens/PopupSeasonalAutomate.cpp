#include "seasonal/screens/PopupSeasonalAutomate.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSeasonalAutomate);

}  // namespace Kestrune
