#include "academy/world/InGameSymbol.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "player/ClassData.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSymbol);
ENGINE_DEFINE_FIELDS(InGameSymbol) { fields.Add("Index", &InGameSymbol::Index); }

}  // namespace Kestrune
