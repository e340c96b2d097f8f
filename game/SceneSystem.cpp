/*
 * Switches between mode scenes. ChangeScene starts the music, looks up the scene key and begins an
 * asynchronous load; when that ends, its handler passes the scene to OnLoaded, which records it,
 * runs the caller's callback and schedules the clearing of pooled effects. The scene is remembered
 * by its handle and not by a pointer, with 0 for none, so curLoadInstance searches the loaded
 * scenes at each call and OnSceneUnloaded just sets the handle back to 0.
 */
#include "game/SceneSystem.h"

#include <utility>

#include "core/effects/EffectSystem.h"
#include "core/sound/SoundPlayer.h"
#include "core/tables/SeasonalTables.h"
#include "core/tables/StudentTables.h"
#include "core/tables/Tables.h"
#include "engine/Engine.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/reactive/FrameTimers.h"
#include "game/GameRoot.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "seasonal/SeasonalSystem.h"

namespace Kestrune {

namespace {
// Pooled effects of the old scene are collected this long (scaled seconds) after the new scene is in.
constexpr double EffectClearDelay = 0.5;
}  // namespace

SceneSystem::SceneSystem()
    : dicScenePath{{GameType::Main, "InGameTycoon"}, {GameType::Seasonal, "InGameSeasonal"},
                   {GameType::None, "EmptyScene"}} {}

// The unload handler captures `this`, so it must be disconnected before the object goes.
SceneSystem::~SceneSystem() {
  if (unloadedConnection_ != 0)
    if (engine::Engine* engine = engine::Engine::Current()) engine->scenes().sceneUnloaded.Disconnect(unloadedConnection_);
}

std::string SceneSystem::BgmKey(GameType type, int stageIdx, const Tables& tables, const Seasonal_ThemeData* theme) {
  if (type == GameType::Seasonal) return theme ? theme->bgm() : std::string("bgm");
  // A missing table, a missing row and an empty `bgm` all fall through to the default below.
  if (const auto* stageInfo = tables.GetTable<Stage_Info>())
    if (const Stage_InfoData* row = stageInfo->GetData(stageIdx); row && !row->bgm().empty()) return row->bgm();
  return "stage1_bgm";
}

engine::Scene* SceneSystem::curLoadInstance() const {
  engine::Engine* engine = engine::Engine::Current();
  if (!engine || curLoadHandle_ == 0) return nullptr;
  for (engine::Scene* scene : engine->scenes().LoadedScenes())
    if (scene->handle() == curLoadHandle_) return scene;
  return nullptr;
}

void SceneSystem::ChangeScene(GameType type, std::function<void()> callback) {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  UserDataSystem& user = root->UserData();
  if (SoundPlayer* sound = SoundPlayer::Instance()) {
    sound->PlayBGM(BgmKey(type, user.mainData->CurStageIdx, root->Tables(), root->SeasonalSystem().ThemeTd), false);
    sound->SetBGMVolume(-1);
    sound->BgmSwitch(user.Bgm);
    sound->soundon = user.Effect;
  }
  // Looked up with find because operator[] would insert an empty key for an unknown type.
  auto path = dicScenePath.find(type);
  if (path == dicScenePath.end()) return;
  const std::string key = path->second;
  engine::AssetStore::LoadSceneAsync(key, engine::LoadSceneMode::Single)
      .Completed([key, callback = std::move(callback)](const engine::SceneOperation& op) {
        // The load ends later, when the root may be gone, so the root is fetched again here
        // instead of capturing `this`. Without a root the callback is dropped.
        GameRoot* r = GameRoot::GetInstance();
        if (!r) return;
        if (!op.Succeeded() || !op.scene()) {
          // At the first entry the loading screen would stay up for good with the run reported as started.
          const std::string why = "the mode scene \"" + key + "\" could not be loaded: " + op.error();
          // Either way the callback does not run and curLoadHandle_ keeps its value.
          if (!r->SceneSystem().anyLoaded_) r->FailStartUp(why);
          else engine::Log::Error("SceneSystem: {}", why);
          return;
        }
        r->SceneSystem().OnLoaded(op.scene(), callback);
      });
}

void SceneSystem::OnLoaded(engine::Scene* scene, const std::function<void()>& callback) {
  // Set before the callback runs, so the callback can already reach the new scene through
  // curLoadInstance.
  curLoadHandle_ = scene->handle();
  anyLoaded_ = true;
  // Connected at the first load and kept, since connecting at each load would add another handler
  // every time.
  if (unloadedConnection_ == 0)
    if (engine::Engine* engine = engine::Engine::Current())
      unloadedConnection_ =
          engine->scenes().sceneUnloaded.Connect([this](engine::Scene* gone) { OnSceneUnloaded(gone); });
  if (callback) callback();
  effectClear_ = engine::FrameTimers::Timer(EffectClearDelay).Subscribe([](int64_t) {
    if (GameRoot* root = GameRoot::GetInstance()) root->EffectSystem().Clear();
  });
}

void SceneSystem::OnSceneUnloaded(engine::Scene* scene) {
  // The unload of a replaced scene may be reported once the new handle is stored; it does not
  // match then, and the new scene stays current.
  if (curLoadHandle_ == 0 || scene->handle() != curLoadHandle_) return;
  curLoadHandle_ = 0;
  // The localized labels stay registered: those of the scene left with it, and the ones that outlive it still
  // follow a language change.
}

}  // namespace Kestrune
