/*
 * Registers ClickEffect with the engine's type registry as a component.
 */
#include "core/effects/ClickEffect.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {
ENGINE_REGISTER_COMPONENT(ClickEffect);
}  // namespace Kestrune
