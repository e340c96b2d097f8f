#include "seasonal/PageSeasonalFacility.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "seasonal/HUDSeasonalBottom.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageSeasonalFacility);
ENGINE_DEFINE_FIELDS(PageSeasonalFacility) { fields.Add("hudBottom", &PageSeasonalFacility::hudBottom); }

}  // namespace Kestrune
