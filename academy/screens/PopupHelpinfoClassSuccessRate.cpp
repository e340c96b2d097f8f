/*
 * Registers the component type; the popup adds no behaviour to UIBase.
 */
#include "academy/screens/PopupHelpinfoClassSuccessRate.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupHelpinfoClassSuccessRate);

}  // namespace Kestrune
