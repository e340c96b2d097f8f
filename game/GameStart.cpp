#include "game/GameStart.h"

#include "engine/core/TypeRegistry.h"
#include "game/GameRoot.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(GameStart);

void GameStart::Start() { GameRoot::Load(); }

}  // namespace Kestrune
