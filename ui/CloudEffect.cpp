/*
 * Registers the effect component with the engine; it adds no behaviour.
 */
#include "ui/CloudEffect.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(CloudEffect);

}  // namespace Kestrune
