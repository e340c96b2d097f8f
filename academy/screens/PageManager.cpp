#include "academy/screens/PageManager.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageManager);

}  // namespace Kestrune
