#include "game/TimeSystem.h"

namespace Kestrune {

engine::DateTime TimeSystem::GetCurTime() { return engine::DateTime::Now(); }

}  // namespace Kestrune
