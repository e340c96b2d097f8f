#include "progression/PagePiggyBank.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PagePiggyBank);

}  // namespace Kestrune
