#include "seasonal/world/InGameSeasonalSupplyNPC.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalSupplyNPC);
ENGINE_DEFINE_FIELDS(InGameSeasonalSupplyNPC) { fields.Add("supplyType", &InGameSeasonalSupplyNPC::supplyType); }

}  // namespace Kestrune
