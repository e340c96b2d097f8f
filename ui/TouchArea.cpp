/*
 * Registers the touch area type with the engine's component registry.
 */
#include "ui/TouchArea.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TouchArea);

}  // namespace Kestrune
