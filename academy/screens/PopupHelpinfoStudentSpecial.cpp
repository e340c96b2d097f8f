/*
 * Registers the special student help component, a plain UIBase popup.
 */
#include "academy/screens/PopupHelpinfoStudentSpecial.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupHelpinfoStudentSpecial);

}  // namespace Kestrune
