#include "seasonal/PageSeasonalManager.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "seasonal/HUDSeasonalBottom.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageSeasonalManager);
ENGINE_DEFINE_FIELDS(PageSeasonalManager) { fields.Add("hudBottom", &PageSeasonalManager::hudBottom); }

}  // namespace Kestrune
