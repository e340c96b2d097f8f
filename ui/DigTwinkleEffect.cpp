/*
 * Registers the dig twinkle component, adding no behaviour of its own.
 */
#include "ui/DigTwinkleEffect.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(DigTwinkleEffect);

}  // namespace Kestrune
