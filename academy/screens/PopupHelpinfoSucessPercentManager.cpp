/*
 * Registers this component type; opening and closing stay with UIBase.
 */
#include "academy/screens/PopupHelpinfoSucessPercentManager.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupHelpinfoSucessPercentManager);

}  // namespace Kestrune
