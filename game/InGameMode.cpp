#include "game/InGameMode.h"

#include "engine/core/TypeRegistry.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameMode);

}  // namespace Kestrune
