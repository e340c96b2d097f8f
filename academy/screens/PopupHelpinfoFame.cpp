/*
 * Registers the fame help component; its behaviour is all UIBase's.
 */
#include "academy/screens/PopupHelpinfoFame.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupHelpinfoFame);

}  // namespace Kestrune
