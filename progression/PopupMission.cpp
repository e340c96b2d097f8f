#include "progression/PopupMission.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupMission);

}  // namespace Kestrune
