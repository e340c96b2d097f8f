/*
 * Registers the effect's type; no behaviour is added here.
 */
#include "ui/OpenEffect.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(OpenEffect);

}  // namespace Kestrune
