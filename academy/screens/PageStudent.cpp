#include "academy/screens/PageStudent.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PageStudent);

}  // namespace Kestrune
