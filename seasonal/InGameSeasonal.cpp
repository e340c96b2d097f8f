/*
 * Entry into the seasonal mode runs as a chain of callbacks: Load asks for the stage instance,
 * OnStageLoaded keeps it and starts its setup, OnLoadComplete fills the mission slots, and
 * InitPopups builds the step queue that StartQueue sets going. A generation number ties the stage
 * callbacks to the load that started them; Load, Abort, UnLoad and OnDestroy raise it, so a late
 * callback finds another number and drops out. A failed entry leaves through Abort, which changes
 * the scene a frame later.
 */
#include "seasonal/InGameSeasonal.h"

#include <utility>

#include "core/config/Config.h"
#include "core/tables/SeasonalTables.h"
#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/base/Log.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/Loading.h"
#include "game/StepChain.h"
#include "player/UserDataSystem.h"
#include "seasonal/HUDSeasonalTotal.h"
#include "seasonal/SeasonalSystem.h"
#include "seasonal/world/InGameAcademySeasonal.h"
#include "shop/InAppPurchaseLocation.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(InGameSeasonal);

void InGameSeasonal::Load() {
  InGameMode::Load();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  initPopupsDone_ = false;
  // The quiet-screen queue waits from here to the end of the start-of-mode queue.
  root->InGameSystem().InitPopupDone = false;
  const Seasonal_ThemeData* theme = root->SeasonalSystem().ThemeTd;
  if (!theme) {
    engine::Log::Error("InGameSeasonal: no seasonal theme runs (Seasonal_Theme, content 33); back to the academy");
    Abort();
    return;
  }
  const std::string key = theme->prefab();
  // Example: this load takes number 1 and UnLoad raises the count to 2 before the instance
  // arrives; the callback still carries 1 and leaves the mode alone.
  const uint32_t generation = ++loadGeneration_;
  engine::Ref<InGameSeasonal> self(this);
  engine::AssetStore::InstantiateAsync(key).Completed([self, generation, key](const engine::InstantiateOperation& op) {
    InGameSeasonal* mode = self.Get();
    if (!mode || mode->loadGeneration_ != generation) {
      // A late instance was not stored in stageObject_, so ReleaseStage would not reach it; it has
      // to be given back here.
      if (op.Result()) engine::AssetStore::ReleaseOrDestroy(op.Result());
      return;
    }
    mode->OnStageLoaded(generation, op.Result(), key);
  });
}

void InGameSeasonal::OnStageLoaded(uint32_t generation, engine::GameObject* instance, const std::string& key) {
  if (!instance) {
    engine::Log::Error("InGameSeasonal: the stage template \"{}\" (Seasonal_Theme prefab) cannot be instantiated; "
                       "back to the academy", key);
    Abort();
    return;
  }
  // Kept before the component lookup, so that ReleaseStage can give the instance back when the
  // lookup fails.
  stageObject_ = instance;
  InGameAcademySeasonal* found = instance->GetComponent<InGameAcademySeasonal>();
  if (!found) {
    engine::Log::Error("InGameSeasonal: the stage template \"{}\" has no InGameAcademySeasonal; back to the academy",
                       key);
    ReleaseStage();
    Abort();
    return;
  }
  stage = found;
  engine::Ref<InGameSeasonal> self(this);
  found->Set([self, generation] {
    InGameSeasonal* mode = self.Get();
    if (mode && mode->loadGeneration_ == generation) mode->OnLoadComplete();
  });
}

void InGameSeasonal::OnLoadComplete() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  root->SeasonalSystem().CheckMaxGuest(true);
  if (HUDSeasonalTotal* hud = root->UISystem().GetUI<HUDSeasonalTotal>()) hud->InitMission();
  InitPopups();
}

void InGameSeasonal::InitPopups() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  auto chain = std::make_shared<StepChain>();
  auto& actions = root->SceneCustomActionList[GameType::Seasonal];
  for (auto& action : actions) chain->Add(std::move(action));
  // The steps were moved out; clearing the list keeps the emptied entries from being queued again
  // at the next entry.
  actions.clear();

  if (!root->TutorialSystem().IsClearTuto(EnterTutorial))
    chain->Add([](std::function<void()> next) {
      GameRoot* r = GameRoot::GetInstance();
      if (!r) return next();
      // The continuation is registered before the tutorial starts, so an end reported during
      // StartTutorial itself still moves the queue on.
      r->TutorialSystem().OnActiveTutoEnd.push_back(std::move(next));
      r->TutorialSystem().StartTutorial(EnterTutorial);
    });

  const auto starterOpen = [] {
    GameRoot* r = GameRoot::GetInstance();
    return r && r->ShopSystem().IsPurchasablePackage(StarterPack);
  };
  // -1 is the record value that lets this step in; the step stores 1 right after opening the
  // popup, so later entries skip the offer.
  if (starterOpen() && root->UserData().GetRecordValue(Config::RecordKeys::SPackageOpen, StarterPack) == -1)
    chain->Add([starterOpen](std::function<void()> next) {
      GameRoot* r = GameRoot::GetInstance();
      // Looked at again: the offer may have gone while the steps before it showed.
      if (!r || r->CurGameType != GameType::Seasonal || !starterOpen()) return next();
      r->ShopSystem().ActivePackage(StarterPack);
      r->ShopSystem().OpenPackagePopup(StarterPack, static_cast<int>(InAppPurchaseLocation::popup), next, -1);
      r->UserData().SetRecordValue(Config::RecordKeys::SPackageOpen, 1, StarterPack);
    });

  chain->Add([](std::function<void()> next) {
    GameRoot* r = GameRoot::GetInstance();
    // On true the call has taken over next; on false it is called here, or the queue would stop at
    // this step.
    if (!r || !r->SeasonalSystem().CheckOfflineReward(next, false)) next();
  });

  engine::Ref<InGameSeasonal> self(this);
  chain->onEnd = [self] {
    GameRoot* r = GameRoot::GetInstance();
    if (r) {
      r->InGameSystem().InitPopupDone = true;
      r->SeasonalSystem().InitEnter = true;
    }
    if (InGameSeasonal* mode = self.Get()) mode->initPopupsDone_ = true;
  };
  StartCoroutine(StartQueue(std::move(chain)));
}

// The coroutine holds the chain by value, which keeps it alive through the wait after InitPopups
// has returned.
engine::Routine InGameSeasonal::StartQueue(std::shared_ptr<StepChain> chain) {
  co_await engine::WaitForSeconds(1);
  if (GameRoot* root = GameRoot::GetInstance())
    if (Loading* loading = root->GetActiveLoading()) loading->Hide(true, {});
  chain->Next();
}

void InGameSeasonal::Abort() {
  ++loadGeneration_;
  StartCoroutine(AbortRoutine());
}

engine::Routine InGameSeasonal::AbortRoutine() {
  // Out of the load's own call stack: the scene change unloads this mode.
  co_await engine::WaitNextFrame();
  GameRoot* root = GameRoot::GetInstance();
  if (!root) co_return;
  if (Loading* loading = root->GetActiveLoading()) loading->Hide(true, {});
  root->ChangeScene(GameType::Main, {});
}

void InGameSeasonal::UnLoad() {
  InGameMode::UnLoad();
  ++loadGeneration_;
  // The stage unloads itself while its object still exists; ReleaseStage then gives the object
  // back and empties both references.
  if (InGameAcademySeasonal* current = stage.Get()) current->UnLoad();
  ReleaseStage();
}

void InGameSeasonal::ReleaseStage() {
  if (engine::GameObject* instance = stageObject_.Get()) engine::AssetStore::ReleaseOrDestroy(instance);
  stageObject_ = nullptr;
  stage = nullptr;
}

// After an UnLoad both references are empty, so nothing is released twice; the work is done here
// when the component is destroyed without one.
void InGameSeasonal::OnDestroy() {
  ++loadGeneration_;
  if (InGameAcademySeasonal* current = stage.Get()) current->UnLoad();
  ReleaseStage();
}

}  // namespace Kestrune
