#include "game/InGameSystem.h"

#include <string>
#include <utility>

#include "academy/economy/StageSupportManager.h"
#include "core/sound/SoundPlayer.h"
#include "engine/platform/PreferenceStore.h"
#include "game/GameRoot.h"
#include "game/Loading.h"
#include "game/ProjectUtility.h"
#include "game/TimeSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "shop/ShopSystem.h"

namespace Kestrune {

// The start-up forms: StartGame shows the loading screen; the atlases and the scene come with the modes code.
void InGameSystem::StartGame(GameType type, std::function<void()> /*loadCallback*/, bool stageMove) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  LoadingType loading = type == GameType::Seasonal ? LoadingType::Seasonal
                        : stageMove                ? LoadingType::Stage
                                                   : LoadingType::Basic;
  if (Loading* screen = root->GetLoadingObj(loading)) screen->Show(true);
}

void InGameSystem::ChangeMode(GameType type, std::function<void()> action) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (type == GameType::Main) root->StageSupportManager().InitStageTableData(root->UserData().mainData->CurStageIdx);
  firstInit = false;
  StartGame(
      type, [action = std::move(action)] {
        if (action) action();
      },
      false);
}

void InGameSystem::NextGameStage(bool Init, bool stageMove) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->UserData().Save(true);
  if (InGameMode* mode = CurInGame.Get()) {
    mode->UnLoad();
    CurInGame.Reset();
  }
  root->AtEndOfFrame([this, Init, stageMove] {
    GameRoot* r = GameRoot::GetInstance();
    if (!r) return;
    UserDataSystem& user = r->UserData();
    const int stage = user.mainData->CurStageIdx;
    InitStageData(stage);
    r->StageSupportManager().InitStageTableData(stage);
    engine::PreferenceStore::Default().SetString(ProjectUtility::kStageClearTimeKey,
                                       std::to_string(TimeSystem::GetCurTime().Ticks()));
    if (SoundPlayer* sound = SoundPlayer::Instance()) sound->Init(stage);
    r->InitGameSystem();
    user.Save(false);
    if (Init) return;
    nextStage = stageMove;
    StartGame(r->CurGameType, {}, nextStage);
  });
}

void InGameSystem::InitStageData(int stage) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UserDataSystem& user = root->UserData();
  user.mainData->CurStageIdx = stage;
  if (!user.mainData->StageData || user.mainData->StageData->StageIdx != stage) {
    auto data = std::make_shared<StageData>();
    data->InitStageData(stage, root->Tables());
    user.mainData->StageData = std::move(data);
    root->ShopSystem().DailyReset();
  }
  user.SyncHUDCurrency(-1);
}

}  // namespace Kestrune
