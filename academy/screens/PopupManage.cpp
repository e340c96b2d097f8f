#include "academy/screens/PopupManage.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupManage);

}  // namespace Kestrune
