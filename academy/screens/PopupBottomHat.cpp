#include "academy/screens/PopupBottomHat.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomHat);

}  // namespace Kestrune
