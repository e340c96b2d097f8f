#include "academy/screens/PageStageUpgrade.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageStageUpgrade);

}  // namespace Kestrune
