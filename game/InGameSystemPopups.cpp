// The start-of-stage chain of the main mode: everything that waits for a stage to start, shown one at a time.
#include <string>
#include <utility>
#include <vector>

#include "academy/economy/StageSupportManager.h"
#include "academy/screens/PageStageUpgrade.h"
#include "core/ui/UISystem.h"
#include "engine/assets/AssetStore.h"
#include "engine/assets/Template.h"
#include "engine/base/Log.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "game/Loading.h"
#include "game/ProjectUtility.h"
#include "game/StepChain.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "shop/ShopSystem.h"
#include "tutorial/TutorialSystem.h"
#include "ui/GameNotificationSystem.h"
#include "ui/PopupReview.h"

namespace Kestrune {

namespace {

using Continuation = StepChain::Continuation;

// Opens the popup T with `next` as its close action. A popup whose template does not load is logged and the
// chain goes on, since no close would ever come.
template <class T>
void OpenChainPopup(Continuation next) {
  const std::string key = UISystem::GetUIPath<T>();
  engine::AssetStore::LoadAsync<engine::Template>(key).Completed(
      [key, next = std::move(next)](const engine::AsyncLoad<engine::Template>& load) {
        GameRoot* root = GameRoot::GetInstance();
        if (!root || !load.Succeeded()) {
          engine::Log::Warning("InitPopups: the popup \"{}\" cannot be shown; the start-of-stage chain goes on", key);
          next();
          return;
        }
        root->UISystem().OpenUI<T>({}, next, false);
        engine::AssetStore::Release(load);  // the screen's instance holds its template from here on
      });
}

// A step that starts tutorial `key` and moves on when it ends (`onEnd`, when given, runs first and calls the
// continuation itself).
StepChain::Step TutorialStep(int key, std::function<void(Continuation)> onEnd = {}) {
  return [key, onEnd = std::move(onEnd)](Continuation next) {
    GameRoot* root = GameRoot::GetInstance();
    if (!root) return next();
    TutorialSystem& tutorial = root->TutorialSystem();
    if (onEnd)
      tutorial.OnActiveTutoEnd.push_back([onEnd, next] { onEnd(next); });
    else
      tutorial.OnActiveTutoEnd.push_back(next);
    tutorial.StartTutorial(key, false);
  };
}

}  // namespace

void InGameSystem::InitPopups() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  disposables.Clear();
  auto chain = std::make_shared<StepChain>();
  chain_ = chain;
  inInitPopups = true;
  // Continuations may be held by popups and other systems, so the chain reaches this system through the root.
  chain->onEnd = [weak = std::weak_ptr<StepChain>(chain)] {
    GameRoot* r = GameRoot::GetInstance();
    if (!r) return;
    InGameSystem& self = r->InGameSystem();
    // An older chain that ends late does not end the running one.
    if (self.chain_ != weak.lock()) return;
    self.inInitPopups = false;
    self.InitPopupDone = true;
    self.chain_.reset();
  };

  // Actions other systems deferred to the next chain of the main mode.
  auto& custom = root->SceneCustomActionList[GameType::Main];
  for (auto& action : custom) chain->Add(std::move(action));
  custom.clear();

  StageSupportManager& support = root->StageSupportManager();
  TutorialSystem& tutorial = root->TutorialSystem();
  const int stageIdx = root->UserData().mainData->CurStageIdx;
  if (stageIdx == 1) {
    for (int key : TutorialSystem::StartTutorialArr) {
      if (tutorial.IsClearTuto(key)) continue;
      support.CheckRestartTutorial(key);
      chain->Add(TutorialStep(key));
    }
    if (support.StartAddClassTutorial()) chain->Add(TutorialStep(4));
    if (support.StartPromoteTuto()) chain->Add(TutorialStep(10));
    if (support.StartStudentTuto()) chain->Add(TutorialStep(6));
    if (support.StartMoveStageTutorial())
      chain->Add(TutorialStep(11, [weak = std::weak_ptr<StepChain>(chain)](Continuation next) {
        auto running = weak.lock();
        if (running && !running->IsEmpty())
          if (GameRoot* r = GameRoot::GetInstance()) r->UISystem().CloseUI<PageStageUpgrade>();
        next();
      }));
  }
  if (support.StartSuccessPercentTuto())
    chain->Add(TutorialStep(9, [](Continuation next) {
      if (GameRoot* r = GameRoot::GetInstance())
        r->GameNotification().UpdateNotification(GameNotificationSystem::NotificationCategory::ManagerOpen, -1);
      next();
    }));
  if (support.StartSymbolTutorial()) chain->Add(TutorialStep(19));
  if (!firstInit)
    chain->Add([](Continuation next) {
      if (!ProjectUtility::CheckOfflineReward(next, false)) next();
    });
  if (support.StartReviewPopup()) chain->Add([](Continuation next) { OpenChainPopup<PopupReview>(std::move(next)); });
  if (nextStage)
    chain->Add([](Continuation next) {
      if (GameRoot* r = GameRoot::GetInstance()) r->InGameSystem().SendStageStartLog();
      next();
    });
  if (root->ShopSystem().CheckAttendanceReward())
    chain->Add([](Continuation next) {
      GameRoot* r = GameRoot::GetInstance();
      if (!r || r->CurGameType != GameType::Main) return next();
      r->ShopSystem().OpenPackagePopup(ShopSystem::AttendanceFive, ShopSystem::LocationPopup, next, -1);
    });

  if (Loading* loading = root->GetActiveLoading())
    loading->Hide(true, chain->MakeContinuation());
  else
    chain->Next();

  nextStage = false;
  if (!firstInit) firstInit = true;
}

void InGameSystem::StopInitPopups() {
  if (chain_) chain_->Clear();
  chain_.reset();
  disposables.Clear();
  inInitPopups = false;
}

void InGameSystem::SendStageStartLog() {
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  const UserDataMain& main = *root->UserData().mainData;
  const int fame = main.StageData ? main.StageData->FamePoint.Value() : 0;
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_stage_start",
                            {KrParameter("stage", static_cast<int64_t>(main.CurStageIdx)),
                             KrParameter("lv", static_cast<int64_t>(fame))});
}

}  // namespace Kestrune
