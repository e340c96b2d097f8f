/*
 * Registers the magic stone help component, a plain UIBase popup.
 */
#include "academy/screens/PopupHelpinfoMagicStone.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupHelpinfoMagicStone);

}  // namespace Kestrune
