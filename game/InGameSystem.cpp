/*
 * Drives the switches between mode scenes and stages. ChangeMode goes straight to StartGame, while
 * MoveGameStage and NextGameStage first unload the running mode and wait for the end of the frame,
 * where ReinitStage sets up the new stage. StartGame then shows a loading screen, loads the
 * atlases and changes the scene. CurStageIdx has to be final before StartGame runs, because the
 * choice of stage atlas reads it.
 */
#include "game/InGameSystem.h"

#include <string>
#include <utility>

#include "academy/economy/StageSupportManager.h"
#include "core/config/Config.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/SeasonalTables.h"
#include "engine/base/Log.h"
#include "engine/platform/PreferenceStore.h"
#include "game/GameRoot.h"
#include "game/Loading.h"
#include "game/ProjectUtility.h"
#include "game/SceneSystem.h"
#include "game/TimeSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

namespace {
// The seasonal atlases are shared by a theme group: themes 10001, 10002, ... use group 1.
constexpr int SeasonalThemeGroup = 10000;
}  // namespace

void InGameSystem::StartGame(GameType type, std::function<void()> loadCallback, bool stageMove) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // Seasonal wins over stageMove, so the Stage screen appears only for moves outside the seasonal
  // mode.
  const LoadingType loading = type == GameType::Seasonal ? LoadingType::Seasonal
                              : stageMove                ? LoadingType::Stage
                                                         : LoadingType::Basic;
  if (Loading* screen = root->GetLoadingObj(loading)) screen->Show(true);
  Config* config = Config::Instance();
  // Looks the root up again because the atlas load may call this later, when the root could be
  // gone.
  auto enterScene = [type, loadCallback = std::move(loadCallback)] {
    if (GameRoot* r = GameRoot::GetInstance()) r->SceneSystem().ChangeScene(type, loadCallback);
  };
  if (!config) {
    enterScene();
    return;
  }
  config->ClearCurStageAtlas();
  config->ClearCurIconAtlas();
  if (type == GameType::Seasonal) {
    const Seasonal_ThemeData* theme = root->SeasonalSystem().ThemeTd;
    // Integer division gives the group: theme 10002 / 10000 is 1. Without a theme the group is 0.
    config->LoadSeasonalAtlas(theme ? theme->theme() / SeasonalThemeGroup : 0, std::move(enterScene));
  } else {
    config->LoadStageAtlas(root->UserData().mainData->CurStageIdx, std::move(enterScene));
  }
}

void InGameSystem::ChangeMode(GameType type, std::function<void()> action) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (type == GameType::Main) root->StageSupportManager().InitStageTableData(root->UserData().mainData->CurStageIdx);
  // Makes ReadyInGame() false until InitPopups runs, and lets that chain include the offline
  // reward step again.
  firstInit = false;
  StartGame(
      type,
      [action = std::move(action)] {
        if (action) action();
      },
      false);
}

void InGameSystem::MoveGameStage(int stage) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UserDataSystem& user = root->UserData();
  // Has to happen now, since ReinitStage may replace this record at the end of the frame.
  if (StageData* current = user.mainData->StageData.get())
    current->SaveStudent(true);
  root->ClearNoPopup();
  if (InGameMode* mode = CurInGame.Get()) {
    mode->UnLoad();
    // GetInGame() gives null from here until the next mode scene registers itself.
    CurInGame = nullptr;
  }
  firstInit = false;
  root->WaitEndFrameCallback(
      [this, stage] {
        // The root owns this system, so it is checked before any member is touched.
        GameRoot* r = GameRoot::GetInstance();
        if (!r) return;
        ReinitStage(stage);
        r->UserData().Save(false);
        nextStage = true;
        StartGame(r->CurGameType, {}, true);
      },
      1);
}

void InGameSystem::NextGameStage(bool Init, bool stageMove) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  SaveStageBeingLeft(root->UserData());
  root->ClearNoPopup();
  if (InGameMode* mode = CurInGame.Get()) {
    mode->UnLoad();
    CurInGame = nullptr;
  }
  root->WaitEndFrameCallback(
      [this, Init, stageMove] {
        GameRoot* r = GameRoot::GetInstance();
        if (!r) return;
        ReinitStage(r->UserData().mainData->CurStageIdx);
        // At once, not deferred: the new stage is in the file from here on.
        r->UserData().Save(true);
        if (Init) return;
        // InitPopups reads this to decide on the stage start log, then clears it.
        nextStage = stageMove;
        StartGame(r->CurGameType, {}, nextStage);
      },
      1);
}

void InGameSystem::SaveStageBeingLeft(UserDataSystem& user) {
  // The caller has set CurStageIdx to the coming stage, but the stage record stays the one being left until the
  // end of the frame. This save writes the stage being left whole, its index with its rooms and walking
  // students, so that a file cut before the rebuild never pairs the new index with the old rooms.
  UserDataMain& main = *user.mainData;
  const int coming = main.CurStageIdx;
  // With a record of stage 2 and a coming index of 3, the file gets 2 and the index returns to 3
  // afterwards. Without a record the coming index is saved as it is.
  if (main.StageData) main.CurStageIdx = main.StageData->StageIdx;
  user.Save(true);
  main.CurStageIdx = coming;
}

void InGameSystem::ReinitStage(int stage) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  // Comes first: the sound setup below reads the CurStageIdx set here, and InitGameSystem() runs
  // last, on the new record and tables.
  InitStageData(stage);
  root->StageSupportManager().InitStageTableData(stage);
  engine::PreferenceStore::Default().SetString(ProjectUtility::kStageClearTimeKey,
                                               std::to_string(TimeSystem::GetCurTime().Ticks()));
  if (SoundPlayer* sound = SoundPlayer::Instance()) sound->Init(root->UserData().mainData->CurStageIdx);
  root->InitGameSystem();
}

void InGameSystem::InitStageData(int stage) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UserDataSystem& user = root->UserData();
  user.mainData->CurStageIdx = stage;
  // A record that already belongs to this stage is kept as it is, and the shop's daily reset is
  // skipped.
  if (!user.mainData->StageData || user.mainData->StageData->StageIdx != stage) {
    auto data = std::make_shared<StageData>();
    data->InitStageData(stage, root->Tables());
    user.mainData->StageData = std::move(data);
    root->ShopSystem().DailyReset();
  }
  user.SyncHUDCurrency(-1);
}

}  // namespace Kestrune
