#include "tutorial/TutorialSystem.h"

#include <algorithm>

#include "game/GameSystems.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

bool TutorialSystem::IsClearTuto(int key) const {
  const UserDataSystem* user = GameSystems::Current().UserData;
  if (!user) return false;
  const auto& cleared = user->Tutorial.Items();
  return std::find(cleared.begin(), cleared.end(), key) != cleared.end();
}

}  // namespace Kestrune
