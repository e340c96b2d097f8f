#include "academy/screens/PopupBottomAdmission.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomAdmission);

}  // namespace Kestrune
