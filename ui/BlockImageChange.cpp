/*
 * Registers the marker component with the engine; it adds no behaviour.
 */
#include "ui/BlockImageChange.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(BlockImageChange);

}  // namespace Kestrune
