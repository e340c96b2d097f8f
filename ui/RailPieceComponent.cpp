/*
 * Registers the rail piece component with the engine's type registry.
 */
#include "ui/RailPieceComponent.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(RailPieceComponent);

}  // namespace Kestrune
