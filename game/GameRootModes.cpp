#include <utility>

#include "core/ui/UISystem.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "game/GameRoot.h"
#include "game/GameSystems.h"
#include "game/InGameSystem.h"
#include "game/TimeSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

void GameRoot::ChangeGameType(GameType type, bool changeData, std::function<void()> callBackAction, bool isForce) {
  if (!isForce && type == CurGameType) return;
  TutorialSystem().ClearRegister();
  UserDataSystem& user = UserData();
  if (type != CurGameType) {
    // The mode being left remembers when it was left.
    if (CurGameType == GameType::Seasonal && user.seasonalData) {
      user.seasonalData->LastLoginTime = TimeSystem::GetCurTime();
    } else if (CurGameType == GameType::Main && user.mainData && user.mainData->StageData) {
      user.mainData->StageData->LastLoginTime = TimeSystem::GetCurTime();
    }
  }
  CurGameType = type;
  GameSystems::Current().CurGameType = type;
  if (type == GameType::Main || type == GameType::Seasonal) {
    InGameSystem().ChangeMode(type, std::move(callBackAction));
    if (engine::Canvas* world = WorldCanvas.Get()) world->gameObject()->transform()->SetLocalScale({0.01f, 0.01f, 0.01f});
  }
  if (changeData && (type == GameType::Main || type == GameType::Seasonal))
    user.ChangeDataMode(type == GameType::Main ? DataState::Main : DataState::Seasonal);
}

}  // namespace Kestrune
