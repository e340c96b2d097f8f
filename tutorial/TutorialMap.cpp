/*
 * Plays a tutorial's steps in sequence. StartMap gathers the steps below the map into a queue and
 * starts Run, which checks the current step's Complete flag each frame, reports and destroys a
 * finished step and starts the next. When the queue is empty, Run tells the TutorialSystem and
 * destroys the map. A skip uses the same path: it marks the current step complete and empties the
 * queue, leaving the ending to Run.
 */
#include "tutorial/TutorialMap.h"

#include "academy/world/InGameAcademy.h"
#include "academy/world/InGameAcademyStage.h"
#include "academy/world/InGameStudent.h"
#include "core/tables/DefineExtension.h"
#include "core/ui/UIBase.h"
#include "core/ui/UISystem.h"
#include "engine/assets/Fields.h"
#include "engine/core/TypeRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/time/Time.h"
#include "engine/ui/Button.h"
#include "game/GameRoot.h"
#include "game/InGameSystem.h"
#include "player/StageData.h"
#include "player/UserDataMain.h"
#include "player/UserDataSystem.h"
#include "services/KrAnalyticsProp.h"
#include "tutorial/TutorialEntity.h"
#include "tutorial/TutorialSystem.h"

namespace Kestrune {

ENGINE_REGISTER_COMPONENT(TutorialMap);
ENGINE_DEFINE_FIELDS(TutorialMap) { fields.Add("skipBtn", &TutorialMap::skipBtn).Add("tutoNum", &TutorialMap::tutoNum); }
// The variable exists only for its initialiser, which registers the method during static
// initialisation.
[[maybe_unused]] static const bool kSkipRegistered = [] {
  engine::TypeRegistry::RegisterMethod<TutorialMap>("OnClickSkip", &TutorialMap::OnClickSkip,
                                                   engine::TypeRegistry::MethodCallers::EngineAndDriver);
  return true;
}();

void TutorialMap::Awake() {
  engine::Button* button = skipBtn.Get();
  if (!button) return;
  engine::Ref<TutorialMap> self(this);
  button->onClick().AddListener([self] {
    if (TutorialMap* map = self.Get()) map->OnClickSkip();
  });
  button->gameObject()->SetActive(false);
}

// A second call does nothing. The order in which the step components are returned is the order of
// play.
void TutorialMap::StartMap() {
  if (started_) return;
  started_ = true;
  scenario.clear();
  for (TutorialEntity* step : gameObject()->GetComponentsInChildren<TutorialEntity>(true)) scenario.emplace_back(step);
  scenarioSize = scenarioCurSize = static_cast<int>(scenario.size());
  // Saved before Run starts the first step, since the steps may change all three values and
  // OnClickSkip puts these back.
  startTimeScale_ = engine::Time::timeScale();
  startSleepStop_ = TutorialSystem::tutorialSleepStop;
  startSpawnStop_ = TutorialSystem::tutorialSpawnStop;
  StartCoroutine(Run());
}

// The step leaves the queue before it starts, so `scenario` holds only steps still to come. If the
// queued step was destroyed meanwhile, curEntity is null and Run passes over it.
void TutorialMap::BeginStep() {
  curEntity = scenario.empty() ? nullptr : scenario.front().Get();
  if (!scenario.empty()) scenario.pop_front();
  TutorialEntity* step = curEntity.Get();
  if (!step) return;
  step->gameObject()->SetActive(true);
  step->StartEntity();
}

engine::Routine TutorialMap::Run() {
  BeginStep();
  while (true) {
    TutorialEntity* step = curEntity.Get();
    // A step destroyed from outside can finish nothing: it counts as done.
    if (step && !step->Complete) {
      co_await engine::WaitNextFrame();
      continue;
    }
    // Lowered before the event, which sends size minus remaining: with 5 steps the first sends 1
    // and the last 5. After a skip during step 2 one event with 2 is sent, and the dropped steps
    // send none.
    --scenarioCurSize;
    SendStepEvent();
    if (scenario.empty()) {
      GameRoot* root = GameRoot::GetInstance();
      // EndTuto may already have removed this object, so it is destroyed only if the Ref still
      // finds it.
      engine::Ref<engine::GameObject> self(gameObject());
      if (root) root->TutorialSystem().EndTuto();
      if (engine::GameObject* go = self.Get()) engine::Destroy(go);
      co_return;
    }
    // Read before the step is destroyed and stored before BeginStep, so the next step's
    // StartEntity can already ask PreviousStepMissed(). A step that vanished counts as not missed.
    previousMissed_ = step && step->Missed();
    if (step) engine::Destroy(step->gameObject());
    BeginStep();
  }
}

void TutorialMap::SendStepEvent() const {
  GameRoot* root = GameRoot::GetInstance();
  int64_t fame = 0;
  // Without user data the event still goes out, with "lv" 0.
  if (root && root->UserData().mainData && root->UserData().mainData->StageData)
    fame = root->UserData().mainData->StageData->FamePoint.Value();
  KrAnalyticsProp::AllEvent(IngameEventType::None, "m_tutorial",
                            {KrParameter("idx", static_cast<int64_t>(tutoNum)),
                             KrParameter("sequence", static_cast<int64_t>(scenarioSize - scenarioCurSize)),
                             KrParameter("lv", fame)});
}

void TutorialMap::OnClickSkip() {
  if (!started_) return;
  // Nothing is destroyed here; Run notices the flag at its next check, finds the queue empty and
  // ends the tutorial.
  if (TutorialEntity* step = curEntity.Get()) step->Complete = true;
  scenario.clear();
  TutorialSystem::tutorialStop = false;
  TutorialSystem::tutorialNoPopup = false;
  // What the map's steps changed would otherwise outlast the tutorial: the game stuck at speed 0, or no
  // students arriving while the next tutorial waits for their money.
  engine::Time::SetTimeScale(startTimeScale_);
  TutorialSystem::tutorialSleepStop = startSleepStop_;
  TutorialSystem::tutorialSpawnStop = startSpawnStop_;
  GameRoot* root = GameRoot::GetInstance();
  if (!root) return;
  if (InGameAcademy* academy = root->InGameSystem().GetInGame<InGameAcademy>()) {
    if (InGameAcademyStage* stage = academy->stage.Get()) {
      // StudentGo may have left these students at the tutorial speed, so everyone still in the
      // list returns to the normal one.
      const float speed = DefineExtension::FValue(root->Tables().GetTable<Define>(), "student_move_speed");
      for (const auto& student : stage->tutorialStudent)
        if (InGameStudent* s = student.Get()) s->speed = speed;
    }
  }
  root->UISystem().ScreenAction(true, UIBase::HUDType::All);
  root->UISystem().SetFloatingUIActiveAll(true);
}

}  // namespace Kestrune
