#include "services/PopupFreecash.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupFreecash);

}  // namespace Kestrune
