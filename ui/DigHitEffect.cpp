/*
 * Registers the dig hit component, adding no behaviour of its own.
 */
#include "ui/DigHitEffect.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(DigHitEffect);

}  // namespace Kestrune
