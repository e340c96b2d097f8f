#include "tutorial/TutorialSystem.h"

#include <algorithm>
#include <utility>

#include "game/GameSystems.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

bool TutorialSystem::IsClearTuto(int key) const {
  const UserDataSystem* user = GameSystems::Current().UserData;
  if (!user) return false;
  const auto& cleared = user->Tutorial.Items();
  return std::find(cleared.begin(), cleared.end(), key) != cleared.end();
}

void TutorialSystem::StartTutorial(int key, bool initCallback) {
  startedTutorials.push_back(key);
  if (initCallback) OnActiveTutoEnd.clear();
  FireActiveTutoEnd();
}

void TutorialSystem::FireActiveTutoEnd() {
  std::vector<std::function<void()>> callbacks = std::move(OnActiveTutoEnd);
  OnActiveTutoEnd.clear();
  for (auto& callback : callbacks)
    if (callback) callback();
}

}  // namespace Kestrune
