/*
 * Registers the student and academy components with the engine's type registry.
 */
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameStudent.h"
#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameStudent);
ENGINE_REGISTER_COMPONENT(InGameAcademy);

}  // namespace Kestrune
