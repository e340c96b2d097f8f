#pragma once

#include <deque>

#include "engine/assets/FieldsDecl.h"
#include "engine/core/Object.h"
#include "engine/routine/Routine.h"
#include "engine/scene/Component.h"

namespace engine {
class Button;
}

namespace Kestrune {

class TutorialEntity;

// The root of a tutorial template: runs its steps one after the other, sends "m_tutorial" for each finished
// step, offers the skip button, and hands the end back to the director.
class TutorialMap : public engine::Behaviour {
  ENGINE_TYPE(TutorialMap, engine::Behaviour)
  ENGINE_FIELDS(TutorialMap)

 public:
  engine::Ref<engine::Button> skipBtn;
  // The steps not yet started.
  std::deque<engine::Ref<TutorialEntity>> scenario;
  // The tutorial's number in analytics.
  int tutoNum = 0;
  int scenarioSize = 0;
  int scenarioCurSize = 0;
  // The director's key; -1 until the load completes.
  int tutorialKey = -1;
  engine::Ref<TutorialEntity> curEntity;

  // Called once by the director when the map heads its queue.
  void StartMap();
  void OnClickSkip();
  // Whether the step before the current one could not be played and completed without its effect (a tap on a
  // target that was missing gave no tap): a step that waits for what that one would have caused must not wait.
  bool PreviousStepMissed() const { return previousMissed_; }

 protected:
  uint8_t FrameCalls() const override { return kNoFrameCalls; }
  void Awake() override;

 private:
  engine::Routine Run();
  void BeginStep();
  void SendStepEvent() const;

  // What the steps may change that a skip puts back: the time scale and the sleep and spawn stops as they were
  // when the map started.
  float startTimeScale_ = 1;
  bool startSleepStop_ = false;
  bool startSpawnStop_ = false;
  bool started_ = false;
  bool previousMissed_ = false;
};

}  // namespace Kestrune
