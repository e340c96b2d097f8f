#include "academy/screens/PopupBottomDormitory.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomDormitory);

}  // namespace Kestrune
