#include "game/GameSystems.h"

#include "core/util/ExceptionManager.h"

namespace Kestrune {

GameSystems& GameSystems::Current() {
  static GameSystems systems;
  return systems;
}

int GameSystems::GetErrorCount() const {
  const Kestrune::ExceptionManager* manager = ExceptionManager.Get();
  return manager ? manager->ErrorCount : 0;
}

}  // namespace Kestrune
