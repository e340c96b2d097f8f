#include "progression/PageMagicPass.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageMagicPass);

}  // namespace Kestrune
