#include "progression/PageOnetimeEvent.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageOnetimeEvent);

}  // namespace Kestrune
