/*
 * Registers the component and exposes its axis as a field for template data.
 */
#include "engine/world/TransparencySort.h"

#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"

namespace engine {

ENGINE_REGISTER_COMPONENT(TransparencySort);
ENGINE_DEFINE_FIELDS(TransparencySort) { fields.Add("axis", &TransparencySort::axis); }

}  // namespace engine
