/*
 * Registers the legendary manager help component, a plain UIBase popup.
 */
#include "academy/screens/PopupHelpinfoLegendaryManager.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupHelpinfoLegendaryManager);

}  // namespace Kestrune
