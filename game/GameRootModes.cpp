// The root's mode switching: changing the game type and the scene, and the per-mode clean-ups.
#include <string>
#include <utility>

#include "academy/economy/ManagerSystem.h"
#include "academy/economy/SleepSystem.h"
#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/Loading.h"
#include "game/SceneSystem.h"
#include "game/TimeSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSeasonal.h"
#include "player/UserDataSystem.h"
#include "progression/PiggyBankSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/HUDTotal.h"

namespace Kestrune {

namespace {
// The world canvas is laid out in pixels; the world is in units of 100 pixels.
constexpr float WorldCanvasScale = 0.01f;
}  // namespace

void GameRoot::ChangeGameType(GameType type, bool changeData, std::function<void()> callBackAction, bool isForce) {
  if (!isForce && type == CurGameType) return;
  TutorialSystem().ClearRegister();
  if (type != CurGameType) StampLastLogin(CurGameType);
  CurGameType = type;
  if (type != GameType::Main && type != GameType::Seasonal) return;
  InGameSystem().ChangeMode(type, std::move(callBackAction));
  if (engine::Canvas* canvas = WorldCanvas.Get())
    canvas->transform()->SetLocalScale({WorldCanvasScale, WorldCanvasScale, WorldCanvasScale});
  if (changeData) UserData().ChangeDataMode(type == GameType::Main ? DataState::Main : DataState::Seasonal);
}

void GameRoot::StampLastLogin(GameType left) {
  UserDataSystem& user = UserData();
  if (left == GameType::Seasonal) {
    if (user.seasonalData) user.seasonalData->LastLoginTime = TimeSystem::GetCurTime();
  } else if (left == GameType::Main) {
    if (user.mainData && user.mainData->StageData) user.mainData->StageData->StampLastLoginTime(TimeSystem::GetCurTime());
  }
}

void GameRoot::ChangeScene(GameType type, std::function<void()> callback) {
  Kestrune::InGameSystem& inGame = InGameSystem();
  InGameMode* mode = inGame.CurInGame.Get();
  if (!mode) {
    // Between a stage move's unload and the next registration there is no mode to leave; going on would stop
    // the move's own step and leave a loading screen up for good.
    engine::Log::Warning("GameRoot: ChangeScene({}) while no mode scene is registered; ignored", static_cast<int>(type));
    return;
  }
  // The mode that is running is entered again: its scene is loaded anew, `callback` runs and the cover goes, as
  // for any other mode.
  const bool reenter = type == CurGameType;
  StopAllCoroutines();
  ClearNoPopup();
  ClearSystem(CurGameType);
  // The mode being left gets its leaving time before the save, so a kill right after the switch pays no
  // offline time for the time just played.
  if (!reenter) StampLastLogin(CurGameType);
  // Leaving the academy (also to enter it again), its walking students go into the stage's saved list: saves
  // made meanwhile write that list, and the academy restores from it.
  StageData* stage = CurGameType == GameType::Main && UserData().mainData ? UserData().mainData->StageData.get()
                                                                          : nullptr;
  if (stage)
    stage->SaveStudent(true);
  else
    UserData().Save(true);
  if (type == GameType::Seasonal) {
    if (Loading* loading = GetLoadingObj(LoadingType::Seasonal)) loading->Show(true);
    SeasonalSystem().EnterSeasonal();
  } else if (type == GameType::Main) {
    if (Loading* loading = GetLoadingObj(LoadingType::Basic)) loading->Show(true);
  }
  mode->UnLoad();
  ChangeGameType(type, false,
                 [callback = std::move(callback)] {
                   GameRoot* root = GameRoot::GetInstance();
                   if (!root) return;
                   // The stage may have changed under the managers the badges walk.
                   root->ManagerSystem().InitStageManagers();
                   root->GameNotification().Create();
                   root->PiggyBankSystem().CheckHudBtn();
                   if (callback) callback();
                 },
                 reenter);
}

void GameRoot::ClearSystem(GameType target) {
  if (target == GameType::Seasonal) SeasonalSystem().ClearSystem();
  else if (target == GameType::Main) SleepSystem().ClearSystem();
}

void GameRoot::InitGameType() {
  CurGameType = GameType::None;
  UserData().InitDataState();
}

void GameRoot::AddSceneCustomAction(GameType type, std::function<void(std::function<void()>)> action) {
  SceneCustomActionList[type].push_back(std::move(action));
}

std::string GameRoot::ModeSummary() const {
  const char* mode = CurGameType == GameType::Main       ? "Main"
                     : CurGameType == GameType::Seasonal ? "Seasonal"
                                                         : "None";
  const engine::Scene* scene = SceneSystem().curLoadInstance();
  std::string text = std::string("Mode ") + mode + ", scene \"" + (scene ? scene->name() : std::string()) + "\"";
  if (const auto* academy = InGameSystem().GetInGame<InGameAcademy>()) {
    const InGameAcademyStage* stage = academy->stage.Get();
    text += ", stage " + (stage ? stage->gameObject()->name() : std::string("none"));
    const HUDTotal* hud = UISystem().GetUI<HUDTotal>();
    text += hud && hud->gameObject()->activeInHierarchy() ? ", HUDTotal shown" : ", no HUD";
  }
  const Loading* loading = GetActiveLoading();
  text += loading ? std::string(", loading screen ") + loading->gameObject()->name() + " up" : ", no loading screen";
  return text;
}

}  // namespace Kestrune
