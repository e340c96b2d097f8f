// The shared functions that reset the running game in place: the reload of the player data, the language
// switch, the graphics and vibration settings, the rebuild after a segment change and the offerwall link checks.
#include <string>

#include "academy/economy/StageSupportManager.h"
#include "core/effects/EffectSystem.h"
#include "core/tables/Define.h"
#include "core/tables/Tables.h"
#include "core/ui/ILocalizeRefresh.h"
#include "core/ui/LocalizeString.h"
#include "core/ui/UISystem.h"
#include "engine/base/Log.h"
#include "engine/input/Screen.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "game/ContentsOpenSystem.h"
#include "game/GameRoot.h"
#include "game/GameRootLanguage.h"
#include "game/InGameMode.h"
#include "game/InGameSystem.h"
#include "game/Loading.h"
#include "game/ProjectUtility.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/FreecashSystem.h"
#include "services/KestruneNative.h"
#include "services/PluginSystem.h"
#include "services/UserSegmentSystem.h"
#include "ui/HUDTotal.h"

namespace Kestrune {

namespace {

// The words complete the two log sentences of FinishReload, "the load found ..." for NoFile and
// AllFailed and "loaded ..." for the rest, so a new result needs a phrase that reads well there.
const char* LoadResultName(LoadResult result) {
  switch (result) {
    case LoadResult::Staging: return "the staged cloud copy";
    case LoadResult::SaveFile: return "the save file";
    case LoadResult::Backup: return "the backup";
    case LoadResult::NoFile: return "no save file";
    case LoadResult::AllFailed: return "nothing (every saved file failed)";
  }
  // Reached by a value that matches no enumerator; the switch has no default, which lets a
  // compiler warn when an enumerator is added without a case.
  return "?";
}

// The int value of a Define row; 0, with a warning naming it, when the row is missing.
int DefineValue(const char* key) {
  const GameRoot* root = GameRoot::GetInstance();
  // Without a root the lookup goes through the static table instance, so a missing root alone does
  // not make a row read 0.
  const Tables* tables = root ? &root->Tables() : Tables::Instance();
  const Define* define = tables ? tables->GetTable<Define>() : nullptr;
  const DefineData* row = define ? define->GetData(key) : nullptr;
  if (!row) {
    engine::Log::Warning("ProjectUtility: the Define row \"{}\" is missing; it reads 0", key);
    return 0;
  }
  return row->value();
}

// The second half of a reload, one second after the teardown.
void FinishReload() {
  // The root is fetched again because a second has passed since ReLoadGame scheduled this call;
  // with no root left, nothing is loaded.
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UserDataSystem& user = root->UserData();
  const LoadResult loaded = user.Load();
  // Neither result stops the reload: the teardown has already happened, so the steps below must
  // still run to bring the game back to a playable mode.
  if (loaded == LoadResult::AllFailed || loaded == LoadResult::NoFile)
    engine::Log::Warning("ReLoadGame: the load found {}; the game goes on with the data it has{}", LoadResultName(loaded),
                         user.loadDesignFault.empty() ? "" : " and saves nothing (" + user.loadDesignFault + ")");
  else
    engine::Log::Info("ReLoadGame: loaded {}", LoadResultName(loaded));

  // The language, the graphics flag and the stage are read after Load, since the load may have
  // changed them.
  ProjectUtility::ChangeLanguage(user.Language);
  int width = root->OriginScreenWidth;
  int height = root->OriginScreenHeight;
  // Halving both sides leaves a quarter of the pixels, 1080 x 1920 becoming 540 x 960. The sizes
  // start from the root's original ones and not from the current resolution, so repeated reloads
  // do not shrink the picture further, and switching the flag off restores the full size.
  if (user.SlowGraphic) {
    width /= 2;
    height /= 2;
  }
  engine::Screen::SetResolution(width, height, true);

  const int stage = user.mainData->CurStageIdx;
  root->StageSupportManager().InitStageTableData(stage);
  root->InitGameSystem();
  // As at a cold start: a copy saved before rows were added gets the rooms it lacks.
  root->CheckStageData();
  // The clear has to come first; the other way round it would follow the call that hands over the
  // freshly loaded data.
  root->UserSegmentSystem().ClearUserDataParam();
  root->UserSegmentSystem().UserDataLoadDone(user);
  engine::Log::Info("ReLoadGame: entering the main mode at stage {}", stage);
  root->ChangeGameType(
      GameType::Main, false,
      [] {
        // The callback looks the root up itself instead of capturing the pointer above, so it does
        // nothing if the root is gone when it runs. It hides the Basic loading screen that
        // ReLoadGame showed, which ends the visible part of the reload.
        GameRoot* r = GameRoot::GetInstance();
        if (!r) return;
        if (Loading* basic = r->GetLoadingObj(LoadingType::Basic)) basic->Hide(false, {});
      },
      true);
}

}  // namespace

// True from the moment ReLoadGame stores the handle until the delayed FinishReload routine ends;
// ReLoadGame uses it to refuse a second reload in that second.
bool ProjectUtility::IsReloadWaiting() { return reloadWait_.IsRunning(); }

// The first half of a reload: it saves, tears the running mode and the UI down, and schedules
// FinishReload. It returns before any data is loaded, so a caller must not expect the new state
// right after the call.
void ProjectUtility::ReLoadGame(bool changeQuality) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !GameRoot::LoadComplete) {
    engine::Log::Warning("ReLoadGame: start-up has not completed; ignored");
    return;
  }
  if (IsReloadWaiting()) {
    engine::Log::Warning("ReLoadGame: a reload is already under way; ignored");
    return;
  }
  if (changeQuality)
    engine::Log::Warning("ReLoadGame: the reload through the empty scene is not built; reloading in place");

  UserDataSystem& user = root->UserData();
  // Saving comes before the teardown, while the records are still whole; FinishReload then loads
  // them again, possibly from the staged cloud copy instead of the file.
  user.Save(true);
  root->ClearNoPopup();
  engine::GameObject* dim = root->BasicDim.Get();
  if (!dim) engine::Log::Warning("ReLoadGame: the root has no BasicDim; reloading without it");
  if (dim) dim->SetActive(true);

  InGameSystem& inGame = root->InGameSystem();
  // The old run's start-of-stage chain stops here: its late steps would act on the new run.
  inGame.StopInitPopups();
  // ClearSystem and UnLoad both run while CurInGame still refers to the mode; the reference is
  // dropped last. With no mode loaded the block is skipped and the reload goes on.
  if (InGameMode* mode = inGame.CurInGame.Get()) {
    root->ClearSystem(root->CurGameType);
    mode->UnLoad();
    inGame.CurInGame = nullptr;
  }
  // mainData and its stage record may both be absent, and then there is no list to empty. The
  // clear follows the save above, so that save did not see the emptied list.
  if (StageData* stage = user.mainData ? user.mainData->StageData.get() : nullptr) stage->SaveStudentList.clear();
  root->InitGameType();

  // The dim object covers the teardown of the mode and gives way to the Basic loading screen,
  // which stays up until the callback in FinishReload hides it.
  if (dim) dim->SetActive(false);
  if (Loading* basic = root->GetLoadingObj(LoadingType::Basic))
    basic->Show(true);
  else
    engine::Log::Warning("ReLoadGame: there is no Basic loading screen; reloading without it");
  root->EffectSystem().Clear();
  root->UISystem().UnLoadUIAll();
  // The load refills the records in place: the old watchers would open contents, and run other systems' unlock
  // actions, against half-loaded data for flags the next Init throws away.
  root->ContentsOpenSystem().ClearWatchers();

  engine::Log::Info("ReLoadGame: the game is torn down; loading in one second");
  // The handle must be kept: it is what IsReloadWaiting asks, and without it a second call could
  // start another teardown before the load.
  reloadWait_ = root->WaitTimeAndCallback(1.0f, [] { FinishReload(); });
}

// The language is set first because the refreshes after it read their texts anew. Without a root
// the registered UI components are skipped, but the language, the LocalizeString texts and the
// duration units still change.
void ProjectUtility::ChangeLanguage(Config::Language lang) {
  GameRootLanguage::ChangeLanguage(lang);
  LocalizeString::RefreshAll();
  if (GameRoot* root = GameRoot::GetInstance())
    for (ILocalizeRefresh* item : root->UISystem().RefreshComponentList()) item->RefreshText();
  ChangeTimeStr();
}

// Stores and saves the flag without touching the resolution; FinishReload is where the halved size
// is applied. The target frame rate is 60 whether the flag is on or off.
void ProjectUtility::SlowGraphic(bool isOn) {
  GameRoot* root = GameRoot::GetInstance();
  // Before the root exists the user data comes from GameRootLanguage, so the setting can be
  // changed that early too.
  UserDataSystem* user = root ? &root->UserData() : GameRootLanguage::UserData();
  if (!user) return;
  user->SlowGraphic = isOn;
  engine::Application::SetTargetFrameRate(60);
  user->Save(true);
}

void ProjectUtility::Vibrate() {
  GameRoot* root = GameRoot::GetInstance();
  UserDataSystem* user = root ? &root->UserData() : GameRootLanguage::UserData();
  if (user && user->Vib) KestruneNative::Vibrate();
}

void ProjectUtility::SetSegmentChange() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root || !GameRoot::LoadComplete) return;
  UISystem& screens = root->UISystem();
  if (root->CurGameType == GameType::Main) {
    HUDTotal* hud = screens.GetUI<HUDTotal>();
    // A HUD that is loaded but hidden is left alone. A visible one is cleared, unloaded and opened
    // again, in that order, so that it is built afresh for the new segment.
    if (hud && hud->gameObject()->activeInHierarchy()) {
      hud->Clear();
      screens.UnLoadUI<HUDTotal>();
      screens.OpenUI<HUDTotal>({}, {}, false);
    }
  }
  const std::string& id = root->UserData().UserSegmentID;
  if (!id.empty()) root->FreecashSystem().Init(id);
}

bool ProjectUtility::IsReceivableFreecashReward() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return false;
  const UserDataSystem& user = root->UserData();
  const FreecashSystem& freecash = root->FreecashSystem();
  // All five conditions must hold: the content is open, the country is allowed, the link record is
  // not yet 1, a segment id is present and the player did not come from Freecash itself. Once the
  // record reads 1 the answer stays false.
  return root->ContentsOpenSystem().IsOpen(ContentsOpenIndex::FreeCash) &&
         freecash.IsAllowCountryCode(PluginSystem::CountryCode()) &&
         user.GetRecordValue(Config::RecordKeys::FreecashLinked) != 1 && !user.UserSegmentID.empty() &&
         !freecash.IsFromFreecashInternal();
}

int ProjectUtility::GetFreecashRewardCount() {
  GameRoot* root = GameRoot::GetInstance();
  // With no root the country is not asked, and the plain "freecash_reward" row applies.
  const bool boost = root && root->FreecashSystem().IsBoostTargetCountry(PluginSystem::CountryCode());
  return DefineValue(boost ? "freecash_reward_boost" : "freecash_reward");
}

int ProjectUtility::GetRunStage() {
  GameRoot* root = GameRoot::GetInstance();
  UserDataSystem* user = root ? &root->UserData() : GameRootLanguage::UserData();
  // 0 stands for "no player data yet", so a caller cannot tell it from a real stage index of 0.
  return user && user->mainData ? user->mainData->CurStageIdx : 0;
}

}  // namespace Kestrune
