#include "seasonal/world/InGameSeasonalMainObj.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/Transform.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonalMainObj);
ENGINE_DEFINE_FIELDS(InGameSeasonalMainObj) {
  fields.Add("focusTrans", &InGameSeasonalMainObj::focusTrans).Add("damageTrans", &InGameSeasonalMainObj::damageTrans);
}

}  // namespace Kestrune
