#include "ui/HUDTotal.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HUDTotal);

}  // namespace Kestrune
