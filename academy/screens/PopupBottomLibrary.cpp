#include "academy/screens/PopupBottomLibrary.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomLibrary);

}  // namespace Kestrune
