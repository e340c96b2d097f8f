/*
 * Registers the landing spark, whose look lives entirely in its template.
 */
#include "ui/GoodsHitEffect.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(GoodsHitEffect);

}  // namespace Kestrune
