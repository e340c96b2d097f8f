#include "ui/HudPiggyBankButton.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(HudPiggyBankButton);

}  // namespace Kestrune
