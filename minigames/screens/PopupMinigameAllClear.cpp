/*
 * Only registers the popup with the engine; its behaviour comes from UIBase.
 */
#include "minigames/screens/PopupMinigameAllClear.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupMinigameAllClear);

}  // namespace Kestrune
