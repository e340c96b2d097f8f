#include "academy/screens/PopupBottomStore.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupBottomStore);

}  // namespace Kestrune
