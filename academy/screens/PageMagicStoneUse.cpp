#include "academy/screens/PageMagicStoneUse.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageMagicStoneUse);

}  // namespace Kestrune
