#include "tutorial/TutorialSystem.h"

#include "tutorial/TutorialRegister.h"

#include <algorithm>
#include <utility>

#include "game/ContentsOpenSystem.h"
#include "game/GameSystems.h"
#include "player/UserDataSystem.h"

namespace Kestrune {

bool TutorialSystem::IsClearTuto(int key) const {
  const UserDataSystem* user = GameSystems::Current().UserData;
  if (!user) return false;
  const auto& cleared = user->Tutorial.Items();
  return std::find(cleared.begin(), cleared.end(), key) != cleared.end();
}

int TutorialSystem::GetTargetStage(int key) const {
  auto contentStage = [](ContentsOpenIndex content) {
    ContentsOpenSystem* contents = GameSystems::Current().ContentsOpenSystem;
    return contents ? contents->GetTargetStage(content) : 0;
  };
  switch (key) {
    case 5:
    case 9:
      return 2;
    case 16:
    case 17:
    case 18:
      return contentStage(ContentsOpenIndex::Seasonal);
    case 19:
      return contentStage(ContentsOpenIndex::Symbol);
    default:
      return 1;
  }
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

void TutorialSystem::AddRegister(int index, TutorialRegister* target) { registerDic[index] = target; }

void TutorialSystem::RemoveRegister(int index, const TutorialRegister* target) {
  auto it = registerDic.find(index);
  if (it != registerDic.end() && (!it->second || it->second.Get() == target)) registerDic.erase(it);
}

TutorialRegister* TutorialSystem::GetRegister(int index) const {
  auto it = registerDic.find(index);
  return it != registerDic.end() ? it->second.Get() : nullptr;
}

}  // namespace Kestrune
