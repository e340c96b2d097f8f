#include "seasonal/PopupSeasonalRank.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupSeasonalRank);

}  // namespace Kestrune
