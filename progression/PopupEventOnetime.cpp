// The one-time event's three announcement popups.

#include "engine/core/TypeRegistry.h"
#include "progression/PopupEventOnetimeClear.h"
#include "progression/PopupEventOnetimeEnd.h"
#include "progression/PopupEventOnetimeOpen.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(PopupEventOnetimeOpen);
ENGINE_REGISTER_COMPONENT(PopupEventOnetimeEnd);
ENGINE_REGISTER_COMPONENT(PopupEventOnetimeClear);

}  // namespace Kestrune
