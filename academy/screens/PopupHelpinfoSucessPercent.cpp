/*
 * Registers this component type, which has no logic beyond UIBase.
 */
#include "academy/screens/PopupHelpinfoSucessPercent.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupHelpinfoSucessPercent);

}  // namespace Kestrune
