#include "game/GameSystems.h"

namespace Kestrune {

GameSystems& GameSystems::Current() {
  static GameSystems systems;
  return systems;
}

}  // namespace Kestrune
